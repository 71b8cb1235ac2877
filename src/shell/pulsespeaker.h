#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

/// A tone generator on the default audio output: a square wave of
/// 1193181 / divisor Hz, written in 10 ms pieces by one worker thread while
/// the speaker is on. Without a sound server it stays silent; the callers
/// keep their timing either way. The worker, which opens the stream, is
/// started by connect() or by the first tone, not by the constructor: a
/// thread and a connection to the sound server cost the start-up time.
class PulseSpeaker
{
public:
    PulseSpeaker() = default;
    ~PulseSpeaker();
    PulseSpeaker(const PulseSpeaker &) = delete;
    PulseSpeaker &operator=(const PulseSpeaker &) = delete;

    /// Starts the worker, which opens the stream ahead of the first tone.
    void connect();
    bool isOn() const { return m_on.load(); }
    void start(std::uint16_t divisor);
    void setDivisor(std::uint16_t divisor) { m_divisor.store(divisor); }
    void stop();

private:
    void run();

    std::atomic<bool> m_on{false};
    std::atomic<std::uint16_t> m_divisor{1};
    bool m_quit = false;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_worker;
};
