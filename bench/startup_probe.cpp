// The program's own start-up, ended as soon as the main window is shown and
// computed: what scripts/perf.sh times against minimal_qt.
#include "app/program.h"
#include "shell/programstyle.h"
#include "shell/qtplatform.h"
#include "shell/shell.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(appTitle());
    useProgramStyle();
    QtPlatform platform;
    Shell shell(platform);
    Program program(shell);
    program.showMainWindow();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return QApplication::exec();
}
