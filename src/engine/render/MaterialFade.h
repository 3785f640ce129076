#pragma once

#include "engine/tween/Tween.h"

namespace engine {

class MeshRenderer;

namespace tween {

/// Alpha of the renderer's own copy of material `materialIndex` (made on first use, so that other objects sharing
/// the material are untouched). A tween like those of TweenShortcuts.h: linked to the renderer, start read late.
Tween FadeMaterial(MeshRenderer& renderer, float alpha, float durationSeconds, int materialIndex = 0);

} // namespace tween
} // namespace engine
