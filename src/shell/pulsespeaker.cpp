#include "pulsespeaker.h"

#include "shell/sound.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <vector>

namespace {
constexpr std::uint32_t kRate = 44100;
constexpr std::size_t kChunk = kRate / 50; // 20 ms
constexpr std::int16_t kAmplitude = 6000;
} // namespace

PulseSpeaker::PulseSpeaker() : m_worker([this] { run(); }) {}

PulseSpeaker::~PulseSpeaker()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
        m_on = false;
    }
    m_wake.notify_all();
    m_worker.join();
}

void PulseSpeaker::start(std::uint16_t divisor)
{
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

void PulseSpeaker::run()
{
    pa_simple *stream = nullptr;
    bool unavailable = false;
    double phase = 0.0;
    std::vector<std::int16_t> buffer(kChunk);
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_quit || m_on.load(); });
            if (m_quit)
                break;
        }
        if (!stream && !unavailable) {
            const pa_sample_spec spec{PA_SAMPLE_S16LE, kRate, 1};
            pa_buffer_attr attr{};
            attr.maxlength = static_cast<std::uint32_t>(-1);
            attr.tlength = static_cast<std::uint32_t>(kChunk * sizeof(std::int16_t) * 2);
            attr.prebuf = static_cast<std::uint32_t>(-1);
            attr.minreq = static_cast<std::uint32_t>(-1);
            attr.fragsize = static_cast<std::uint32_t>(-1);
            int error = 0;
            stream = pa_simple_new(nullptr, "Mirravo32", PA_STREAM_PLAYBACK, nullptr, "tone", &spec,
                                   nullptr, &attr, &error);
            unavailable = stream == nullptr; // silent from now on
        }
        if (!stream) {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_quit || !m_on.load(); });
            continue;
        }
        while (m_on.load()) {
            const double frequency = double(kTimerClock) / double(m_divisor.load());
            const double step = frequency / kRate;
            for (auto &sample : buffer) {
                sample = phase < 0.5 ? kAmplitude : static_cast<std::int16_t>(-kAmplitude);
                phase += step;
                phase -= static_cast<int>(phase);
            }
            int error = 0;
            if (pa_simple_write(stream, buffer.data(), buffer.size() * sizeof(std::int16_t),
                                &error) < 0)
                break;
        }
        int error = 0;
        pa_simple_flush(stream, &error);
    }
    if (stream)
        pa_simple_free(stream);
}
