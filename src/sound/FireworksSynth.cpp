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

// What an exponential keeps of itself each frame for a time constant.
float perFrame(double tauSeconds, double rate)
{
    return static_cast<float>(std::exp(-1.0 / (tauSeconds * rate)));
}

// Multiplies an envelope on, going to exact zero instead of into slow denormals.
void decay(float& value, float step)
{
    value *= step;
    if (value < 1e-30f) {
        value = 0.0f;
    }
}

// Turns a unit phasor by a small angle (radians, under 0.1), holding its length at 1.
void turn(float& re, float& im, float angle)
{
    const float a2 = angle * angle;
    const float c = 1.0f - a2 * (0.5f - a2 * (1.0f / 24.0f));
    const float s = angle * (1.0f - a2 * ((1.0f / 6.0f) - a2 * (1.0f / 120.0f)));
    const float r = re * c - im * s;
    const float i = re * s + im * c;
    const float k = 1.5f - 0.5f * (r * r + i * i);
    re = r * k;
    im = i * k;
}

} // namespace

FireworksSynth::FireworksSynth(const Settings& settings)
    : m_settings(settings)
    , m_rate(std::max(8000, settings.sampleRate))
    , m_limiter(static_cast<int>(m_rate), static_cast<float>(kCeiling))
    , m_latency(static_cast<std::int64_t>(m_limiter.latencyFrames()))
{
    m_puffPole = onePole(700.0, m_rate);
    m_crackPole = onePole(1800.0, m_rate);
    m_rumblePole = onePole(160.0, m_rate);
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
        voice.riseStep[0] = perFrame(0.0015, m_rate); // thump
        voice.fallStep[0] = perFrame(0.07, m_rate);
        voice.fallStep[1] = perFrame(0.018, m_rate); // puff
        voice.fallStep[2] = perFrame(0.1, m_rate); // hiss, once the rocket has gone
        voice.glideStep = perFrame(0.025, m_rate);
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
        const double rumble = 0.3 + 0.4 * size; // seconds
        voice.level = static_cast<float>(std::pow(size, 0.6));
        voice.riseStep[0] = perFrame(0.0002, m_rate); // crack
        voice.fallStep[0] = perFrame(0.005 + 0.004 * size, m_rate);
        voice.riseStep[1] = perFrame(0.002, m_rate); // body
        voice.fallStep[1] = perFrame(0.12 + 0.1 * size, m_rate);
        voice.riseStep[2] = perFrame(0.012, m_rate); // rumble
        voice.fallStep[2] = perFrame(rumble, m_rate);
        voice.glideStep = perFrame(0.02, m_rate);
        seconds = 6.9 * rumble + 0.1; // down by 60 dB
        break;
    }
    case particles::SimulationEventKind::Glitter: {
        // Counted per slice of onset time, not by what has been played, so the choice does
        // not depend on how far ahead the caller adds events.
        const std::int64_t slice = voice.start / kClickSliceFrames;
        ClickSlice& counted = m_clickSlices[static_cast<std::size_t>(slice) % m_clickSlices.size()];
        if (counted.slice != slice) {
            counted.slice = slice;
            counted.clicks = 0;
        }
        if (counted.clicks >= kMaxClicksPerSlice) {
            return;
        }
        ++counted.clicks;
        voice.kind = Kind::Click;
        const double pitch = 2200.0 + 5500.0 * uniform(voice.noise);
        const double decay = 0.0003 + 0.0007 * uniform(voice.noise);
        voice.size = 0.35f + 0.65f * uniform(voice.noise);
        voice.turnCos = static_cast<float>(std::cos(kTwoPi * pitch / m_rate));
        voice.turnSin = static_cast<float>(std::sin(kTwoPi * pitch / m_rate));
        voice.ringDecay = static_cast<float>(std::exp(-1.0 / (decay * m_rate)));
        voice.gritDecay = static_cast<float>(std::exp(-1.0 / (0.0003 * m_rate)));
        seconds = 7.0 * decay + 0.0005;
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
    turn(v.ringRe, v.ringIm, static_cast<float>(kTwoPi * (50.0 + 70.0 * v.glide) / m_rate));
    const float thump = v.ringIm * (1.0f - v.rise[0]) * v.fall[0] * 0.55f;
    // Puff of the charge: low-passed noise, very short.
    const float white = noise(v.noise);
    v.filterA += m_puffPole * (white - v.filterA);
    const float puff = v.filterA * v.fall[1] * 1.4f;
    // Hiss of the rising rocket: noise through a band-pass that climbs with it.
    const double climb = std::min(t / 0.7, 1.0);
    const double centre = std::min(7000.0, (1400.0 + 3200.0 * climb) * v.pitch);
    const auto x = static_cast<float>(std::numbers::pi * centre / m_rate);
    const float g = 2.0f * x * (1.0f - x * x * ((1.0f / 6.0f) - x * x * (1.0f / 120.0f)));
    const float low = v.filterB + g * v.filterC;
    const float high = white - low - 0.35f * v.filterC;
    v.filterC += g * high;
    v.filterB = low;
    const double hissEnvelope = std::min(t / 0.06, 1.0) * v.fall[2] * (1.0 - 0.5 * climb);
    const float hiss = v.filterC * static_cast<float>(hissEnvelope) * 0.07f;

    decay(v.rise[0], v.riseStep[0]);
    decay(v.fall[0], v.fallStep[0]);
    decay(v.fall[1], v.fallStep[1]);
    if (t >= 0.55) {
        decay(v.fall[2], v.fallStep[2]);
    }
    decay(v.glide, v.glideStep);
    return thump + puff + hiss;
}

float FireworksSynth::boom(Voice& v, double)
{
    const float white = noise(v.noise);
    // Crack: the high part of noise, a few milliseconds long, sharper than anything else.
    v.filterA += m_crackPole * (white - v.filterA);
    const float crack = (white - v.filterA) * (1.0f - v.rise[0]) * v.fall[0] * 1.1f;
    // Body: a low sine dropping in pitch as the pressure wave spreads.
    turn(v.ringRe, v.ringIm, static_cast<float>(kTwoPi * v.pitch * (1.0 + 1.2 * v.glide) / m_rate));
    const float body = v.ringIm * (1.0f - v.rise[1]) * v.fall[1] * 0.85f;
    // Rumble: twice low-passed noise, the echo of the sky and the ground.
    v.filterB += m_rumblePole * (white - v.filterB);
    v.filterC += m_rumblePole * (v.filterB - v.filterC);
    const float rumble = v.filterC * (1.0f - v.rise[2]) * v.fall[2] * 7.0f;

    for (int i = 0; i < 3; ++i) {
        decay(v.rise[i], v.riseStep[i]);
        decay(v.fall[i], v.fallStep[i]);
    }
    decay(v.glide, v.glideStep);
    return v.level * (crack + body + rumble);
}

float FireworksSynth::click(Voice& v, double)
{
    // A tiny ringing tick: a damped sine (starting at zero, so without a step) with a pinch of
    // noise.
    const float tick = v.ringIm * v.ring;
    const float re = v.ringRe * v.turnCos - v.ringIm * v.turnSin;
    v.ringIm = v.ringRe * v.turnSin + v.ringIm * v.turnCos;
    v.ringRe = re;
    v.ring *= v.ringDecay;
    const float grit = noise(v.noise) * v.grit;
    v.grit *= v.gritDecay;
    return (tick + grit) * v.size * 0.2f;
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
