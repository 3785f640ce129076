#pragma once

#include "engine/audio/Audio.h"

#include <memory>
#include <string>

namespace engine::platform {

/// The audio facility on SDL's default output: a mixer whose Render runs in SDL's audio callback. Empty, with
/// SDL's message in `error`, where the machine has no audio output.
std::shared_ptr<AudioDevice> CreateSdlAudio(std::string* error);

} // namespace engine::platform
