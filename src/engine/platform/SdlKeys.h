#pragma once

#include "engine/input/KeyCode.h"

#include <SDL.h>

namespace engine::platform {

/// The engine's key for an SDL key, KeyCode::None for keys the engine does not name.
KeyCode KeyFromSdl(SDL_Keycode key);

} // namespace engine::platform
