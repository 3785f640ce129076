#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

/// A decoded sound: mono PCM samples in -1..1 at `sampleRate` frames per second.
struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;

    float DurationSeconds() const {
        return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.0f;
    }
};

using ClipPtr = std::shared_ptr<const AudioClip>;

/// How one voice plays its clip. Pitch scales the playback speed (2 is an octave up).
struct PlayParams {
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
};

/// One playing voice; 0 is never a voice.
using VoiceId = unsigned int;

} // namespace engine
