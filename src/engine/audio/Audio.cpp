/*
 * Records plays for the silent device and holds the process's current audio device, which starts
 * as a RecordingAudio on first use.
 */
#include "engine/audio/Audio.h"

namespace engine {

VoiceId RecordingAudio::Play(const ClipPtr& clip, const PlayParams& params, std::int64_t frame) {
    if (!clip)
        return 0;
    // A null clip is neither counted nor given an id; plays past kMaxRecorded still get both.
    ++playCount;
    if (played.size() < kMaxRecorded)
        played.push_back({clip->name, params.volume, params.pitch, params.loop, frame});
    return ++lastVoice_;
}

namespace {

std::shared_ptr<AudioDevice>& Current() {
    static std::shared_ptr<AudioDevice> current = std::make_shared<RecordingAudio>();
    return current;
}

} // namespace

AudioDevice& GetAudio() {
    return *Current();
}

void SetAudio(std::shared_ptr<AudioDevice> device) {
    Current() = device ? std::move(device) : std::make_shared<RecordingAudio>();
}

} // namespace engine
