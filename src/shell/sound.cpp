// The tone generator's interface and the millisecond tick counter.
#include "sound.h"

void SoundTone(std::uint16_t frequency, std::int32_t durationMs, const SoundDevices &devices)
{
    if (frequency >= 20 && frequency <= 5000) {
        const auto divisor = static_cast<std::uint16_t>(kTimerClock / frequency);
        if (!devices.speaker.isOn())
            devices.speaker.start(divisor);
        else
            devices.speaker.setDivisor(divisor);
    }
    const std::uint32_t start = devices.clock.ticks();
    const bool serve = durationMs > 1000;
    while (static_cast<std::int64_t>(devices.clock.ticks() - start) < durationMs) {
        if (serve)
            devices.events.serveEvents();
        devices.clock.idle();
    }
    devices.speaker.stop();
}

void AlertSound(const SoundDevices &devices)
{
    SoundTone(2093, 100, devices);
    SoundTone(1976, 100, devices);
    SoundTone(1857, 100, devices);
}
