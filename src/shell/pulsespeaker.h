#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

/// A tone generator on the default audio output: a square wave of
/// 1193181 / divisor Hz, written in 10 ms pieces by one worker thread while
/// the speaker is on. Without a sound server it stays silent; the callers
/// keep their timing either way.
class PulseSpeaker
{
public:
    PulseSpeaker();
    ~PulseSpeaker();
    PulseSpeaker(const PulseSpeaker &) = delete;
    PulseSpeaker &operator=(const PulseSpeaker &) = delete;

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
