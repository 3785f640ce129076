#pragma once

#include "engine/math/Vector2.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"

namespace engine {

enum class CanvasRenderMode : int { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

/// The root of an interface tree. Its size in canvas units is the screen divided by the scaler's factor.
class Canvas final : public Component {
public:
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    /// For ScreenSpaceCamera: the camera the canvas is drawn in front of (falls back to overlay when empty).
    Handle<Camera> worldCamera;
    float planeDistance = 100.0f;
    /// Higher orders draw on top and take pointer presses first.
    int sortingOrder = 0;

    /// Pixels per canvas unit (1 without a CanvasScaler).
    float ScaleFactor() const;
    /// Canvas size in canvas units.
    Vector2 Size() const;
    /// The nearest canvas at or above the node, or nullptr.
    static Canvas* Of(const Node& node);
};

} // namespace engine
