// Plays one tone through the program's own sound path on the default audio
// output: play_tone <hertz> <milliseconds>. Prints the milliseconds it took.
#include "shell/qtplatform.h"
#include "shell/sound.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    QtPlatform platform;
    // The sound server takes a while to open the stream, which the program
    // does at start-up; the tone comes later.
    QThread::msleep(1500);
    QElapsedTimer timer;
    timer.start();
    SoundTone(static_cast<std::uint16_t>(std::atoi(argv[1])), std::atoi(argv[2]), platform.sound());
    std::printf("%lld\n", static_cast<long long>(timer.elapsed()));
    return 0;
}
