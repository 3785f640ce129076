#pragma once

#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"

#include <vector>

namespace engine {

enum class CanvasRenderMode : int { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

/// The root of an interface tree. Its size in canvas units is the screen divided by the scaler's factor.
///
/// The canvas places its node so that interface nodes have meaningful world poses: a screen overlay canvas sits
/// at the screen centre scaled by the scale factor (world units are screen pixels), a camera canvas sits
/// `planeDistance` in front of its camera filling its view, a world-space canvas stays where the scene puts it.
class Canvas final : public Component {
public:
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    /// For ScreenSpaceCamera: the camera the canvas is drawn in front of (falls back to overlay when empty).
    /// For WorldSpace: the camera whose pointer rays reach the canvas (the main camera when empty).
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
    /// The outermost canvas at or above the node, or nullptr.
    static Canvas* RootOf(const Node& node);

    /// No canvas above it: it places itself and draws its subtree (nested canvases draw with their root).
    bool IsRoot() const;
    /// The render mode in effect: a camera canvas without a live, enabled camera renders as an overlay.
    CanvasRenderMode EffectiveMode() const;
    /// The camera of a camera canvas, or the pointer camera of a world-space one; nullptr for overlays.
    Camera* RenderCamera() const;
    /// The screen pixels the canvas covers: the whole screen, or its camera's pixel rectangle.
    Rect PixelRect() const;
    /// The pointer ray through a screen pixel into this canvas's world; false when there is no camera to cast from.
    bool ScreenPointToRay(Vector2 pixels, Ray* ray) const;

    /// Places the canvas node and makes every rectangle transform below agree with its node (see RectTransform).
    void UpdateLayout();
    /// Every live root canvas on an active node, from the bottom of the picture to the top: world-space canvases,
    /// camera canvases by camera depth and sorting order, then overlays by sorting order.
    static std::vector<Canvas*> RootCanvasesInDrawOrder(World& world);

    void Awake() override;

private:
    void UpdatePose();
};

} // namespace engine
