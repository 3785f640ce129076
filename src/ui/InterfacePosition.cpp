#include "ui/InterfacePosition.h"

#include "engine/canvas/RectTransform.h"
#include "engine/render/Camera.h"

namespace game {

namespace {

const engine::Camera* CameraOf(const engine::Canvas& canvas) {
    return canvas.renderMode == engine::CanvasRenderMode::ScreenSpaceCamera ? canvas.worldCamera.GetAlive() : nullptr;
}

/// A rectangle placed inside a canvas (the canvas's own rectangle is the canvas itself and does not move).
engine::RectTransform* PlacedRect(const engine::Node& node, const engine::Canvas*& canvas) {
    auto* rect = node.GetComponent<engine::RectTransform>();
    if (!rect || node.GetComponent<engine::Canvas>())
        return nullptr;
    canvas = engine::Canvas::Of(node);
    return canvas ? rect : nullptr;
}

} // namespace

engine::Vector3 CanvasToWorld(const engine::Canvas& canvas, engine::Vector2 canvasPoint) {
    if (canvas.renderMode == engine::CanvasRenderMode::WorldSpace) {
        const engine::Vector2 centred = canvasPoint - canvas.Size() * 0.5f;
        return canvas.GetNode().TransformPoint({centred.x, centred.y, 0.0f});
    }
    const engine::Vector2 pixels = canvasPoint * canvas.ScaleFactor();
    if (const engine::Camera* camera = CameraOf(canvas))
        return camera->ScreenToWorldPoint({pixels.x, pixels.y, canvas.planeDistance});
    return {pixels.x, pixels.y, 0.0f};
}

engine::Vector2 WorldToCanvas(const engine::Canvas& canvas, engine::Vector3 world) {
    if (canvas.renderMode == engine::CanvasRenderMode::WorldSpace) {
        const engine::Vector3 local = canvas.GetNode().InverseTransformPoint(world);
        return engine::Vector2{local.x, local.y} + canvas.Size() * 0.5f;
    }
    engine::Vector2 pixels{world.x, world.y};
    if (const engine::Camera* camera = CameraOf(canvas)) {
        const engine::Vector3 screen = camera->WorldToScreenPoint(world);
        pixels = {screen.x, screen.y};
    }
    const float factor = canvas.ScaleFactor();
    return factor > 0.0f ? pixels / factor : pixels;
}

engine::Vector3 InterfaceWorldPosition(const engine::Node& node) {
    const engine::Canvas* canvas = nullptr;
    if (const engine::RectTransform* rect = PlacedRect(node, canvas))
        return CanvasToWorld(*canvas, rect->CanvasPivot());
    return node.Position();
}

void SetInterfaceWorldPosition(engine::Node& node, engine::Vector3 world) {
    const engine::Canvas* canvas = nullptr;
    engine::RectTransform* rect = PlacedRect(node, canvas);
    if (!rect) {
        node.SetPosition(world);
        return;
    }
    // The pivot sits at the anchors' reference point plus the anchored position (see RectTransform::CanvasRect).
    const engine::Rect parent = rect->ParentCanvasRect();
    const engine::Vector2 anchorMin = parent.Min() + engine::Vector2::Scale(parent.Size(), rect->anchorMin);
    const engine::Vector2 anchorMax = parent.Min() + engine::Vector2::Scale(parent.Size(), rect->anchorMax);
    const engine::Vector2 reference = anchorMin + engine::Vector2::Scale(anchorMax - anchorMin, rect->pivot);
    rect->anchoredPosition = WorldToCanvas(*canvas, world) - reference;
}

} // namespace game
