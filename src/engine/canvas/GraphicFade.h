#pragma once

#include "engine/tween/Tween.h"

namespace engine {

class Graphic;

namespace tween {

/// Alpha of an interface image or text colour. A tween like those of TweenShortcuts.h: linked to the graphic, start
/// read late.
Tween FadeImage(Graphic& graphic, float alpha, float durationSeconds);

} // namespace tween
} // namespace engine
