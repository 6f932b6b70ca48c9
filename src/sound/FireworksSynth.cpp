#include "sound/FireworksSynth.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace starbloom::sound {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kFadeOutSeconds = 0.25; // of sounds under way when the display stops
constexpr double kTaperSeconds = 0.03; // every sound ends on a ramp, never on a step

std::uint64_t mix(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// From what the event is, not from the order of events, so the same event always sounds
// the same.
std::uint64_t seedOf(const particles::SimulationEvent& event)
{
    std::uint64_t h = mix(std::bit_cast<std::uint64_t>(event.timeSeconds));
    h = mix(h ^ std::bit_cast<std::uint32_t>(event.x));
    h = mix(h ^ (static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(event.y)) << 8));
    h = mix(h ^ static_cast<std::uint64_t>(event.kind));
    return h | 1; // xorshift needs a non-zero state
}

// White noise in -1..1 (xorshift64*).
float noise(std::uint64_t& state)
{
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    const std::uint64_t r = state * 2685821657736338717ULL;
    return static_cast<float>(r >> 40) * (1.0f / 8388608.0f) - 1.0f;
}

float uniform(std::uint64_t& state)
{
    return 0.5f * (noise(state) + 1.0f);
}

// One-pole low-pass coefficient for a cutoff.
float onePole(double hz, double rate)
{
    return static_cast<float>(1.0 - std::exp(-kTwoPi * hz / rate));
}

// Rises from 0 to 1 with time constant tau: the attack of a sound without a click.
double rise(double t, double tau)
{
    return 1.0 - std::exp(-t / tau);
}

} // namespace

FireworksSynth::FireworksSynth(const Settings& settings)
    : m_settings(settings)
    , m_rate(std::max(8000, settings.sampleRate))
    , m_limiter(static_cast<int>(m_rate), static_cast<float>(kCeiling))
    , m_latency(static_cast<std::int64_t>(m_limiter.latencyFrames()))
{
}

double FireworksSynth::positionSeconds() const
{
    return static_cast<double>(m_position) / m_rate;
}

void FireworksSynth::add(const particles::SimulationEvent& event, double seenSeconds)
{
    if (!m_running || !std::isfinite(seenSeconds) || !std::isfinite(event.x)
        || !std::isfinite(event.y)) {
        return;
    }
    const SoundSpace::Placement place = m_settings.space.place(event.x, event.y);
    Voice voice;
    // Made ahead by the limiter's latency, so that it leaves the limiter on time.
    const auto onset
        = static_cast<std::int64_t>(std::llround((seenSeconds + place.delaySeconds) * m_rate));
    voice.start = std::max(m_position, onset - m_latency);
    voice.noise = seedOf(event);
    voice.lowpass = onePole(place.lowpassHz, m_rate);
    // Equal power across the stage, not quite hard left and right at its edges.
    const double angle = 0.25 * std::numbers::pi * (1.0 + 0.8 * place.pan);
    voice.gainLeft = static_cast<float>(place.gain * std::cos(angle) * std::numbers::sqrt2);
    voice.gainRight = static_cast<float>(place.gain * std::sin(angle) * std::numbers::sqrt2);

    double seconds = 0.0;
    switch (event.kind) {
    case particles::SimulationEventKind::Launch: {
        voice.kind = Kind::Launch;
        // Faster rockets whistle higher.
        voice.pitch = static_cast<float>(std::clamp(event.speed / 400.0, 0.5, 1.6));
        seconds = 1.1;
        break;
    }
    case particles::SimulationEventKind::Burst: {
        voice.kind = Kind::Boom;
        const double sparks = std::max(0.0f, event.sparks);
        const double speed = std::max(0.0f, event.speed);
        // 1 for the starting display's thousand sparks at 130 points per second.
        const double size = std::clamp(std::sqrt(sparks / 1000.0) * speed / 130.0, 0.1, 3.0);
        if (sparks < 1.0) {
            return;
        }
        voice.size = static_cast<float>(size);
        // A bigger shell rings lower and longer.
        voice.pitch
            = static_cast<float>(52.0 / (0.8 + 0.2 * size) * (0.9 + 0.2 * uniform(voice.noise)));
        voice.decay = static_cast<float>(0.3 + 0.4 * size); // rumble time constant
        seconds = 6.9 * voice.decay + 0.1; // down by 60 dB
        break;
    }
    case particles::SimulationEventKind::Glitter: {
        voice.kind = Kind::Click;
        voice.pitch = 2200.0f + 5500.0f * uniform(voice.noise);
        voice.decay = 0.0003f + 0.0007f * uniform(voice.noise);
        voice.size = 0.35f + 0.65f * uniform(voice.noise);
        seconds = 10.0 * voice.decay + 0.001;
        break;
    }
    }
    voice.length = std::max<std::int64_t>(1, std::llround(seconds * m_rate));
    m_voices.push_back(voice);
}

void FireworksSynth::addStep(const std::vector<particles::SimulationEvent>& events, double simStart,
    double simSpan, double wallStart, double wallSpan)
{
    if (!(simSpan > 0.0)) {
        if (wallSpan > 0.0) {
            setRunning(false);
        }
        return;
    }
    setRunning(true);
    const double scale = wallSpan / simSpan; // output seconds per simulated second
    for (const particles::SimulationEvent& event : events) {
        add(event, wallStart + (event.timeSeconds - simStart) * scale);
    }
}

void FireworksSynth::setRunning(bool running)
{
    if (running == m_running) {
        return;
    }
    m_running = running;
    if (running) {
        return;
    }
    const auto step = static_cast<float>(1.0 / (kFadeOutSeconds * m_rate));
    std::erase_if(m_voices, [this](const Voice& v) { return v.start >= m_position; });
    for (Voice& voice : m_voices) {
        voice.fadeStep = step;
    }
}

float FireworksSynth::launch(Voice& v, double t)
{
    // Thump: a short sine dropping from about 120 to 50 Hz.
    const double f = 50.0 + 70.0 * std::exp(-t / 0.025);
    v.phase += kTwoPi * f / m_rate;
    const double thump = std::sin(v.phase) * rise(t, 0.0015) * std::exp(-t / 0.07) * 0.55;
    // Puff of the charge: low-passed noise, very short.
    const float white = noise(v.noise);
    v.filterA += onePole(700.0, m_rate) * (white - v.filterA);
    const double puff = v.filterA * std::exp(-t / 0.018) * 1.4;
    // Hiss of the rising rocket: noise through a band-pass that climbs with it.
    const double climb = std::min(t / 0.7, 1.0);
    const double centre = std::min(7000.0, (1400.0 + 3200.0 * climb) * v.pitch);
    const auto g = static_cast<float>(2.0 * std::sin(std::numbers::pi * centre / m_rate));
    const float low = v.filterB + g * v.filterC;
    const float high = white - low - 0.35f * v.filterC;
    v.filterC += g * high;
    v.filterB = low;
    const double hissEnvelope = std::min(t / 0.06, 1.0)
        * (t < 0.55 ? 1.0 : std::exp(-(t - 0.55) / 0.1)) * (1.0 - 0.5 * climb);
    const double hiss = v.filterC * hissEnvelope * 0.07;
    return static_cast<float>(thump + puff + hiss);
}

float FireworksSynth::boom(Voice& v, double t)
{
    const double size = v.size;
    const float white = noise(v.noise);
    // Crack: the high part of noise, a few milliseconds long, sharper than anything else.
    v.filterA += onePole(1800.0, m_rate) * (white - v.filterA);
    const double crack
        = (white - v.filterA) * rise(t, 0.0002) * std::exp(-t / (0.005 + 0.004 * size)) * 1.1;
    // Body: a low sine dropping in pitch as the pressure wave spreads.
    const double f = v.pitch * (1.0 + 1.2 * std::exp(-t / 0.02));
    v.phase += kTwoPi * f / m_rate;
    const double body
        = std::sin(v.phase) * rise(t, 0.002) * std::exp(-t / (0.12 + 0.1 * size)) * 0.85;
    // Rumble: twice low-passed noise, the echo of the sky and the ground.
    const float a = onePole(160.0, m_rate);
    v.filterB += a * (white - v.filterB);
    v.filterC += a * (v.filterB - v.filterC);
    const double rumble = v.filterC * rise(t, 0.012) * std::exp(-t / v.decay) * 7.0;
    return static_cast<float>(std::pow(size, 0.6) * (crack + body + rumble));
}

float FireworksSynth::click(Voice& v, double t)
{
    // A tiny ringing tick: a damped sine with a pinch of noise.
    v.phase += kTwoPi * v.pitch / m_rate;
    const double tick = std::sin(v.phase) * std::exp(-t / v.decay) * rise(t, 0.00004);
    const double grit = noise(v.noise) * std::exp(-t / 0.0003) * 0.5;
    return static_cast<float>((tick + grit) * v.size * 0.2);
}

float FireworksSynth::sample(Voice& voice, std::int64_t frame)
{
    const std::int64_t n = frame - voice.start;
    const double t = static_cast<double>(n) / m_rate;
    float x = 0.0f;
    switch (voice.kind) {
    case Kind::Launch:
        x = launch(voice, t);
        break;
    case Kind::Boom:
        x = boom(voice, t);
        break;
    case Kind::Click:
        x = click(voice, t);
        break;
    }
    const double left = static_cast<double>(voice.length - n) / (kTaperSeconds * m_rate);
    if (left < 1.0) {
        x *= static_cast<float>(std::max(0.0, left));
    }
    // Two poles: air takes the highs more steeply than one would.
    voice.lowState += voice.lowpass * (x - voice.lowState);
    voice.lowState2 += voice.lowpass * (voice.lowState - voice.lowState2);
    return voice.lowState2;
}

void FireworksSynth::render(float* interleaved, std::size_t frames)
{
    m_mix.assign(frames * 2, 0.0f);
    const std::int64_t end = m_position + static_cast<std::int64_t>(frames);
    for (Voice& voice : m_voices) {
        const std::int64_t from = std::max(voice.start, m_position);
        const std::int64_t to = std::min(voice.start + voice.length, end);
        for (std::int64_t frame = from; frame < to; ++frame) {
            float x = sample(voice, frame);
            if (voice.fadeStep > 0.0f) {
                voice.fade = std::max(0.0f, voice.fade - voice.fadeStep);
                x *= voice.fade;
            }
            const auto i = static_cast<std::size_t>(frame - m_position) * 2;
            m_mix[i] += x * voice.gainLeft;
            m_mix[i + 1] += x * voice.gainRight;
        }
    }
    std::erase_if(m_voices, [end](const Voice& v) {
        return v.start + v.length <= end || (v.fadeStep > 0.0f && v.fade <= 0.0f);
    });

    const auto gain = static_cast<float>(m_settings.gain);
    for (std::size_t i = 0; i < frames * 2; ++i) {
        interleaved[i] = m_mix[i] * gain;
    }
    m_limiter.process(interleaved, frames);
    m_position = end;
}

} // namespace starbloom::sound
