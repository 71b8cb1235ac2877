// The tone on the default audio output, written by a worker thread.
#include "pulsespeaker.h"

#include "shell/sound.h"

#include <pulse/simple.h>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace {
constexpr std::uint32_t kRate = 44100;
constexpr std::size_t kChunk = kRate / 100; // 10 ms
constexpr std::int16_t kAmplitude = 6000;
} // namespace

PulseSpeaker::~PulseSpeaker()
{
    if (!m_worker.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
        m_on = false;
    }
    m_wake.notify_all();
    m_worker.join();
}

void PulseSpeaker::connect()
{
    if (!m_worker.joinable())
        m_worker = std::thread([this] { run(); });
}

void PulseSpeaker::start(std::uint16_t divisor)
{
    connect();
    m_divisor.store(divisor);
    {
        std::lock_guard lock(m_mutex);
        m_on = true;
    }
    m_wake.notify_all();
}

void PulseSpeaker::stop()
{
    std::lock_guard lock(m_mutex);
    m_on = false;
}

namespace {

// The sound library is loaded by the worker, off the start-up path: the
// program's start does not wait for it nor for the sound server.
struct PulseApi
{
    void *handle = nullptr;
    decltype(&pa_simple_new) newStream = nullptr;
    decltype(&pa_simple_write) write = nullptr;
    decltype(&pa_simple_drain) drain = nullptr;
    decltype(&pa_simple_free) free = nullptr;

    bool load()
    {
        handle = dlopen("libpulse-simple.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return false;
        newStream = reinterpret_cast<decltype(newStream)>(dlsym(handle, "pa_simple_new"));
        write = reinterpret_cast<decltype(write)>(dlsym(handle, "pa_simple_write"));
        drain = reinterpret_cast<decltype(drain)>(dlsym(handle, "pa_simple_drain"));
        free = reinterpret_cast<decltype(free)>(dlsym(handle, "pa_simple_free"));
        return newStream && write && drain && free;
    }
};

// The playback stream, opened before the first tone: opening takes a while.
pa_simple *openStream(const PulseApi &api)
{
    const pa_sample_spec spec{PA_SAMPLE_S16LE, kRate, 1};
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = static_cast<std::uint32_t>(kChunk * sizeof(std::int16_t) * 2); // 20 ms
    attr.prebuf = static_cast<std::uint32_t>(-1);
    attr.minreq = static_cast<std::uint32_t>(-1);
    attr.fragsize = static_cast<std::uint32_t>(-1);
    int error = 0;
    return api.newStream(nullptr, "Mirravo32", PA_STREAM_PLAYBACK, nullptr, "tone", &spec, nullptr,
                         &attr, &error);
}

} // namespace

void PulseSpeaker::run()
{
    PulseApi api;
    // No library or no server: silent, the callers keep their timing.
    pa_simple *stream = api.load() ? openStream(api) : nullptr;
    double phase = 0.0;
    std::vector<std::int16_t> buffer(kRate / 2);
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_quit || m_on.load(); });
            if (m_quit)
                break;
        }
        if (!stream) {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_quit || !m_on.load(); });
            continue;
        }
        // As much sound as the tone has lasted, and 20 ms ahead: the writes
        // block as the device pleases, so the clock decides the length.
        const auto started = std::chrono::steady_clock::now();
        std::uint64_t written = 0;
        while (m_on.load()) {
            const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(
                std::chrono::steady_clock::now() - started);
            const std::uint64_t due =
                static_cast<std::uint64_t>(elapsed.count()) * kRate / 1000000 + 2 * kChunk;
            if (due <= written) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            const std::size_t count =
                static_cast<std::size_t>(std::min<std::uint64_t>(due - written, buffer.size()));
            const double step = double(kTimerClock) / double(m_divisor.load()) / kRate;
            for (std::size_t i = 0; i < count; ++i) {
                buffer[i] = phase < 0.5 ? kAmplitude : static_cast<std::int16_t>(-kAmplitude);
                phase += step;
                phase -= static_cast<int>(phase);
            }
            int error = 0;
            if (api.write(stream, buffer.data(), count * sizeof(std::int16_t), &error) < 0)
                break;
            written += count;
        }
        // What was written is played to its end: the audio lags the tone's
        // timing by the device's latency but keeps its length.
        int error = 0;
        api.drain(stream, &error);
    }
    if (stream)
        api.free(stream);
    if (api.handle)
        dlclose(api.handle);
}
