#pragma once

#include "engine/audio/AudioClip.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace engine {

/// Mixes up to kVoices clips into one mono stream. The game thread sends commands (play, stop, volume, pitch)
/// through a fixed ring that the audio thread drains at the start of each Render: neither side takes a lock, and
/// Render never allocates. One thread sends, one thread renders.
class Mixer {
public:
    static constexpr int kVoices = 32;
    static constexpr int kQueueCapacity = 256;

    explicit Mixer(int sampleRate);
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Game thread.
    /// Starts the clip on a free voice (the oldest one when all are busy). The mixer keeps the clip alive until it
    /// is destroyed. Returns 0 for an empty clip or when the queue is full.
    VoiceId Play(const ClipPtr& clip, const PlayParams& params);
    void Stop(VoiceId voice);
    void SetVolume(VoiceId voice, float volume);
    void SetPitch(VoiceId voice, float pitch);
    void StopAll();
    /// Commands refused because the audio thread had not drained the queue in time.
    int DroppedCommands() const { return dropped_; }

    // Audio thread.
    /// Fills `frames` mono samples. Loud sums are bent softly toward ±1 instead of clipping.
    void Render(float* out, int frames);
    /// Voices still sounding after the last Render.
    int ActiveVoices() const { return activeVoices_.load(std::memory_order_relaxed); }

    int SampleRate() const { return sampleRate_; }

private:
    enum class CommandType : std::uint8_t { Play, Stop, Volume, Pitch, StopAll };
    struct Command {
        CommandType type = CommandType::Stop;
        VoiceId voice = 0;
        const AudioClip* clip = nullptr;
        PlayParams params;
    };
    struct Voice {
        VoiceId id = 0;
        const AudioClip* clip = nullptr;
        double position = 0.0;
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
    };

    bool Push(const Command& command);
    void Apply(const Command& command);
    Voice* FindVoice(VoiceId id);
    static float SoftClip(float x);

    const int sampleRate_;

    // Shared ring: the game thread writes slots then publishes head_; the audio thread reads them, then tail_.
    std::array<Command, kQueueCapacity> ring_{};
    std::atomic<std::uint32_t> head_{0};
    std::atomic<std::uint32_t> tail_{0};

    // Game thread only.
    VoiceId lastVoice_ = 0;
    int dropped_ = 0;
    std::vector<ClipPtr> keptClips_;

    // Audio thread only.
    std::array<Voice, kVoices> voices_{};
    std::atomic<int> activeVoices_{0};
};

} // namespace engine
