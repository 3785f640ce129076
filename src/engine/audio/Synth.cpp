#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace engine {

namespace {

constexpr float kTwoPi = 6.28318530718f;

/// A sound under construction: layers are added into one buffer, then normalised to kSynthPeak.
class Builder {
public:
    explicit Builder(float seconds)
        : samples_(static_cast<std::size_t>(seconds * static_cast<float>(kSynthSampleRate)), 0.0f) {}

    /// A tone gliding exponentially from `fromHz` to `toHz`, with `harmonic2` of its octave mixed in, starting at
    /// `start` seconds, with a short attack and an exponential decay of `decaySeconds` time constant.
    void Tone(float start, float length, float fromHz, float toHz, float gain, float decaySeconds,
              float harmonic2 = 0.0f) {
        float phase = 0.0f;
        ForSpan(start, length, [&](std::size_t i, float t, float u) {
            const float hz = fromHz * std::pow(toHz / fromHz, u);
            phase += kTwoPi * hz / static_cast<float>(kSynthSampleRate);
            const float wave = std::sin(phase) + harmonic2 * std::sin(2.0f * phase);
            samples_[i] += gain * Envelope(t, length, decaySeconds) * wave;
        });
    }

    /// Noise through a one-pole low-pass whose cut-off glides from `fromHz` to `toHz`; `swell` makes it fade in
    /// over its first half instead of starting at once.
    void Noise(float start, float length, float fromHz, float toHz, float gain, float decaySeconds,
               bool swell = false) {
        float low = 0.0f;
        ForSpan(start, length, [&](std::size_t i, float t, float u) {
            const float hz = fromHz * std::pow(toHz / fromHz, u);
            const float a = 1.0f - std::exp(-kTwoPi * hz / static_cast<float>(kSynthSampleRate));
            low += a * (NextNoise() - low);
            const float shape = swell ? std::sin(3.14159265f * u) : Envelope(t, length, decaySeconds);
            samples_[i] += gain * shape * low;
        });
    }

    ClipPtr Finish(const char* name) {
        float peak = 0.0f;
        for (const float s : samples_)
            peak = std::max(peak, std::fabs(s));
        if (peak > 0.0f)
            for (float& s : samples_)
                s *= kSynthPeak / peak;
        auto clip = std::make_shared<AudioClip>();
        clip->name = name;
        clip->sampleRate = kSynthSampleRate;
        clip->samples = std::move(samples_);
        return clip;
    }

private:
    template <class F>
    void ForSpan(float start, float length, F&& f) {
        const auto first = static_cast<std::size_t>(start * static_cast<float>(kSynthSampleRate));
        const auto count = static_cast<std::size_t>(length * static_cast<float>(kSynthSampleRate));
        for (std::size_t k = 0; k < count && first + k < samples_.size(); ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(kSynthSampleRate);
            f(first + k, t, static_cast<float>(k) / static_cast<float>(count));
        }
    }
    /// 4 ms attack (no click), exponential decay, and a 10 ms release so that the span ends at silence.
    static float Envelope(float t, float length, float decaySeconds) {
        const float attack = std::min(1.0f, t / 0.004f);
        const float release = std::clamp((length - t) / 0.01f, 0.0f, 1.0f);
        return attack * std::exp(-t / decaySeconds) * release;
    }
    float NextNoise() {
        noise_ = noise_ * 1664525u + 1013904223u;
        return static_cast<float>(noise_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }

    std::vector<float> samples_;
    std::uint32_t noise_ = 22222u;
};

} // namespace

ClipPtr SynthesiseSound(Sound sound) {
    const char* name = Sounds::Name(sound);
    switch (sound) {
    case Sound::PickUp: {
        Builder b(0.12f);
        b.Tone(0.0f, 0.12f, 620.0f, 1040.0f, 1.0f, 0.05f, 0.25f);
        return b.Finish(name);
    }
    case Sound::LoadFull: {
        // Two low, round notes going down: "that's all it takes".
        Builder b(0.42f);
        b.Tone(0.0f, 0.2f, 587.3f, 587.3f, 1.0f, 0.08f, 0.3f);
        b.Tone(0.14f, 0.28f, 392.0f, 392.0f, 1.0f, 0.1f, 0.3f);
        return b.Finish(name);
    }
    case Sound::Coin: {
        // A bright two-partial ping; the caller raises its pitch through a delivery.
        Builder b(0.22f);
        b.Tone(0.0f, 0.22f, 1318.5f, 1318.5f, 1.0f, 0.06f);
        b.Tone(0.03f, 0.19f, 1975.5f, 1975.5f, 0.7f, 0.05f);
        return b.Finish(name);
    }
    case Sound::Win: {
        // A rising C major arpeggio whose last note rings.
        Builder b(0.95f);
        const float notes[] = {523.3f, 659.3f, 784.0f, 1046.5f};
        for (int i = 0; i < 4; ++i) {
            const float start = 0.11f * static_cast<float>(i);
            const float length = i == 3 ? 0.62f : 0.3f;
            b.Tone(start, length, notes[i], notes[i], 0.8f, i == 3 ? 0.25f : 0.1f, 0.2f);
        }
        return b.Finish(name);
    }
    case Sound::Upgrade: {
        Builder b(0.55f);
        b.Tone(0.0f, 0.4f, 330.0f, 990.0f, 1.0f, 0.3f, 0.3f);
        b.Tone(0.3f, 0.25f, 1318.5f, 1318.5f, 0.6f, 0.08f);
        b.Noise(0.0f, 0.35f, 2000.0f, 6000.0f, 0.25f, 0.2f, true);
        return b.Finish(name);
    }
    case Sound::Button: {
        Builder b(0.06f);
        b.Tone(0.0f, 0.06f, 1100.0f, 800.0f, 1.0f, 0.015f);
        return b.Finish(name);
    }
    case Sound::PanelOpen: {
        Builder b(0.3f);
        b.Noise(0.0f, 0.3f, 500.0f, 3000.0f, 1.0f, 0.1f, true);
        b.Tone(0.12f, 0.18f, 880.0f, 880.0f, 0.5f, 0.06f);
        return b.Finish(name);
    }
    case Sound::Slice: {
        Builder b(0.2f);
        b.Noise(0.0f, 0.2f, 1500.0f, 8000.0f, 1.0f, 0.06f, true);
        return b.Finish(name);
    }
    case Sound::Dent: {
        Builder b(0.25f);
        b.Tone(0.0f, 0.25f, 140.0f, 60.0f, 1.0f, 0.07f, 0.4f);
        b.Noise(0.0f, 0.08f, 900.0f, 300.0f, 0.6f, 0.02f);
        return b.Finish(name);
    }
    case Sound::Shot: {
        Builder b(0.18f);
        b.Tone(0.0f, 0.18f, 900.0f, 180.0f, 1.0f, 0.05f, 0.5f);
        b.Noise(0.0f, 0.05f, 4000.0f, 1000.0f, 0.5f, 0.015f);
        return b.Finish(name);
    }
    case Sound::Count:
        break;
    }
    return nullptr;
}

} // namespace engine
