#pragma once

#include <cstdint>

/// The tone generator: a square wave of 1193181 / divisor Hz until stopped.
class Speaker
{
public:
    virtual ~Speaker() = default;
    virtual bool isOn() const = 0;
    /// Switches the speaker on at \a divisor (it was off).
    virtual void start(std::uint16_t divisor) = 0;
    /// Changes the sounding divisor of the speaker that is on.
    virtual void setDivisor(std::uint16_t divisor) = 0;
    virtual void stop() = 0;
};

/// A millisecond tick counter that wraps around at 2^32.
class TickSource
{
public:
    virtual ~TickSource() = default;
    virtual std::uint32_t ticks() = 0;
    /// Called in every round of a wait; lets a real clock rest the processor.
    virtual void idle() {}
};

/// Serves all pending window events once.
class EventPump
{
public:
    virtual ~EventPump() = default;
    virtual void serveEvents() = 0;
};

struct SoundDevices
{
    Speaker &speaker;
    TickSource &clock;
    EventPump &events;
};

inline constexpr std::uint32_t kTimerClock = 1193181;

/// Sounds \a frequency Hz for \a durationMs and returns when it has passed.
/// 20 to 5000 Hz sound, anything else is silence for the same time; a
/// speaker already on only changes its pitch. Waits above 1000 ms serve
/// pending events in every round. The speaker is off at the end.
void SoundTone(std::uint16_t frequency, std::int32_t durationMs, const SoundDevices &devices);

/// The falling three-tone alert that precedes every error message: 2093,
/// 1976 and 1857 Hz, 100 ms each.
void AlertSound(const SoundDevices &devices);
