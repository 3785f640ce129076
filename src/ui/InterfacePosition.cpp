#include "ui/InterfacePosition.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/RectTransform.h"

namespace game {

namespace {

/// A rectangle placed inside a canvas (the canvas's own rectangle is the canvas itself and does not move).
engine::RectTransform* PlacedRect(const engine::Node& node) {
    auto* rect = node.GetComponent<engine::RectTransform>();
    if (!rect || node.GetComponent<engine::Canvas>() || !engine::Canvas::Of(node))
        return nullptr;
    return rect;
}

} // namespace

engine::Vector3 InterfaceWorldPosition(const engine::Node& node) {
    if (const engine::RectTransform* rect = PlacedRect(node))
        return rect->PivotWorldPosition();
    return node.Position();
}

void SetInterfaceWorldPosition(engine::Node& node, engine::Vector3 world) {
    if (engine::RectTransform* rect = PlacedRect(node))
        rect->SetPivotWorldPosition(world);
    else
        node.SetPosition(world);
}

} // namespace game
