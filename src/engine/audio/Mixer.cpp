/*
 * Turns calls from the game thread into queued commands and mixes the voices they control on the
 * audio thread. Play, Stop and the setters fill a Command and Push it; Render drains the ring
 * through Apply, sums the voices and bends the sum with SoftClip. Only Push stores head_ and only
 * Render stores tail_, so a call takes effect no earlier than the next Render.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

Mixer::Mixer(int sampleRate) : sampleRate_(sampleRate > 0 ? sampleRate : 44100) {}

bool Mixer::Push(const Command& command) {
    const std::uint32_t head = head_.load(std::memory_order_relaxed);
    const std::uint32_t tail = tail_.load(std::memory_order_acquire);
    // Both counters run freely and wrap as unsigned, so the difference is the fill level even
    // across the wrap: head 2 and tail 4294967294 give 4. The capacity must divide 2^32, as 256
    // does, for the slot index to stay continuous there.
    if (head - tail >= kQueueCapacity) {
        ++dropped_;
        return false;
    }
    ring_[head % kQueueCapacity] = command;
    // The release store comes after the slot is written, so a Render that sees the new head also
    // sees the whole command.
    head_.store(head + 1, std::memory_order_release);
    return true;
}

VoiceId Mixer::Play(const ClipPtr& clip, const PlayParams& params) {
    if (!clip || clip->samples.empty() || clip->sampleRate <= 0)
        return 0;
    // The audio thread holds plain pointers, so a clip must never be freed while the mixer lives; the list stays
    // short because a game plays few distinct clips.
    if (std::find(keptClips_.begin(), keptClips_.end(), clip) == keptClips_.end())
        keptClips_.push_back(clip);
    Command c;
    c.type = CommandType::Play;
    c.voice = ++lastVoice_;
    // Zero marks a free voice and a refused play, so the counter skips it when it wraps.
    if (c.voice == 0)
        c.voice = ++lastVoice_;
    c.clip = clip.get();
    c.params = params;
    return Push(c) ? c.voice : 0;
}

void Mixer::Stop(VoiceId voice) {
    Command c;
    c.type = CommandType::Stop;
    c.voice = voice;
    Push(c);
}

void Mixer::SetVolume(VoiceId voice, float volume) {
    Command c;
    c.type = CommandType::Volume;
    c.voice = voice;
    c.params.volume = volume;
    Push(c);
}

void Mixer::SetPitch(VoiceId voice, float pitch) {
    Command c;
    c.type = CommandType::Pitch;
    c.voice = voice;
    c.params.pitch = pitch;
    Push(c);
}

void Mixer::StopAll() {
    Command c;
    c.type = CommandType::StopAll;
    Push(c);
}

Mixer::Voice* Mixer::FindVoice(VoiceId id) {
    // Free slots carry id 0, so searching for 0 would return an unused voice.
    if (id == 0)
        return nullptr;
    for (Voice& v : voices_)
        if (v.id == id)
            return &v;
    return nullptr;
}

// Runs on the audio thread from Render. Commands for a voice that has ended or been replaced find
// no match and do nothing.
void Mixer::Apply(const Command& command) {
    switch (command.type) {
    case CommandType::Play: {
        // A free voice, else the one started longest ago (ids only grow).
        Voice* slot = &voices_[0];
        for (Voice& v : voices_) {
            if (v.id == 0) {
                slot = &v;
                break;
            }
            if (v.id < slot->id)
                slot = &v;
        }
        slot->id = command.voice;
        slot->clip = command.clip;
        slot->position = 0.0;
        slot->volume = std::max(0.0f, command.params.volume);
        // The floor keeps the step above zero, so a one-shot always advances to its end and frees
        // its slot.
        slot->pitch = std::max(0.01f, command.params.pitch);
        slot->loop = command.params.loop;
        break;
    }
    case CommandType::Stop:
        if (Voice* v = FindVoice(command.voice))
            *v = Voice{};
        break;
    case CommandType::Volume:
        if (Voice* v = FindVoice(command.voice))
            v->volume = std::max(0.0f, command.params.volume);
        break;
    case CommandType::Pitch:
        if (Voice* v = FindVoice(command.voice))
            v->pitch = std::max(0.01f, command.params.pitch);
        break;
    case CommandType::StopAll:
        voices_.fill(Voice{});
        break;
    }
}

// An input of 1.0 is 0.2 past the knee and gives 0.8 + 0.2 * tanh(1), about 0.952.
float Mixer::SoftClip(float x) {
    // Linear up to the knee, then a tanh shoulder that reaches ±1 only in the limit.
    constexpr float kKnee = 0.8f;
    const float a = std::fabs(x);
    if (a <= kKnee)
        return x;
    const float bent = kKnee + (1.0f - kKnee) * std::tanh((a - kKnee) / (1.0f - kKnee));
    return x < 0.0f ? -bent : bent;
}

void Mixer::Render(float* out, int frames) {
    const std::uint32_t head = head_.load(std::memory_order_acquire);
    std::uint32_t tail = tail_.load(std::memory_order_relaxed);
    for (; tail != head; ++tail)
        Apply(ring_[tail % kQueueCapacity]);
    // Slots are handed back only after they have been applied; releasing them sooner would let
    // Push overwrite a command still being read.
    tail_.store(tail, std::memory_order_release);

    std::fill(out, out + std::max(frames, 0), 0.0f);
    int active = 0;
    for (Voice& v : voices_) {
        if (v.id == 0)
            continue;
        const std::vector<float>& s = v.clip->samples;
        const double length = static_cast<double>(s.size());
        // Clip samples to advance per output sample: a 22050 Hz clip at pitch 2 on a 44100 Hz
        // output steps by exactly 1.
        const double step = static_cast<double>(v.pitch) * v.clip->sampleRate / sampleRate_;
        for (int i = 0; i < frames; ++i) {
            if (v.position >= length) {
                if (!v.loop)
                    break;
                // fmod rather than one subtraction, because a high pitch can step past the end of
                // a short loop by more than its length.
                v.position = std::fmod(v.position, length);
            }
            const auto index = static_cast<std::size_t>(v.position);
            const float frac = static_cast<float>(v.position - static_cast<double>(index));
            // The sample after the last one is silence for a one-shot and the first sample for a loop.
            const float next = index + 1 < s.size() ? s[index + 1] : (v.loop ? s[0] : 0.0f);
            // Linear interpolation: position 2.25 mixes three quarters of sample 2 with one
            // quarter of sample 3.
            out[i] += v.volume * (s[index] + (next - s[index]) * frac);
            v.position += step;
        }
        if (v.position >= length && !v.loop)
            v = Voice{};
        else
            ++active;
    }
    for (int i = 0; i < frames; ++i)
        out[i] = SoftClip(out[i]);
    activeVoices_.store(active, std::memory_order_relaxed);
}

} // namespace engine
