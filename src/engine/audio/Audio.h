#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// The audio facility: where played sounds go. `frame` is the caller's world frame, kept by recordings.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual VoiceId Play(const ClipPtr& clip, const PlayParams& params, std::int64_t frame) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual void StopAll() = 0;
};

/// The device of a real output: forwards to a mixer whose Render the platform's audio callback calls.
class MixerAudio final : public AudioDevice {
public:
    explicit MixerAudio(int sampleRate) : mixer_(sampleRate) {}
    VoiceId Play(const ClipPtr& clip, const PlayParams& params, std::int64_t) override {
        return mixer_.Play(clip, params);
    }
    void Stop(VoiceId voice) override { mixer_.Stop(voice); }
    void SetVolume(VoiceId voice, float volume) override { mixer_.SetVolume(voice, volume); }
    void StopAll() override { mixer_.StopAll(); }
    Mixer& GetMixer() { return mixer_; }

private:
    Mixer mixer_;
};

/// One sound handed to a recording device.
struct PlayedSound {
    std::string clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    std::int64_t frame = 0;
};

/// The silent device of headless runs and tests: it plays nothing and remembers what it was asked to play.
class RecordingAudio final : public AudioDevice {
public:
    /// Recordings past this many are counted but not kept, so that a long headless run stays small.
    static constexpr std::size_t kMaxRecorded = 4096;

    VoiceId Play(const ClipPtr& clip, const PlayParams& params, std::int64_t frame) override;
    void Stop(VoiceId voice) override { stopped.push_back(voice); }
    void SetVolume(VoiceId, float) override {}
    void StopAll() override { ++stopAllCount; }

    std::vector<PlayedSound> played;
    std::vector<VoiceId> stopped;
    std::int64_t playCount = 0;
    int stopAllCount = 0;

private:
    VoiceId lastVoice_ = 0;
};

/// The process's device: the platform installs its output; until then, and in headless runs, a RecordingAudio.
AudioDevice& GetAudio();
/// Installs a device; empty installs a fresh RecordingAudio.
void SetAudio(std::shared_ptr<AudioDevice> device);

} // namespace engine
