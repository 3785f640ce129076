#pragma once

#include "engine/audio/Audio.h"

#include <memory>

namespace engine::platform {

/// The browser's audio output: a Web Audio context whose processing callback pulls the mixer. Browsers start the
/// context suspended; the first touch, click or key resumes it.
class WebAudio : public AudioDevice {
public:
    /// Pauses the output while the page is hidden and resumes it when shown (once a touch has unlocked it).
    virtual void SetHidden(bool hidden) = 0;
};

/// Empty when the page has no Web Audio.
std::shared_ptr<WebAudio> CreateWebAudio();

} // namespace engine::platform
