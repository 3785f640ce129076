/*
 * Moves an element's edges so that its anchors refer to the parent less the platform's insets,
 * remembering the offsets already added so they can be replaced later.
 */
#include "engine/canvas/SafeArea.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/RectTransform.h"
#include "engine/scene/World.h"

namespace engine {

void SafeArea::Apply() {
    auto* rt = GetComponent<RectTransform>();
    const Canvas* canvas = Canvas::RootOf(GetNode());
    if (!rt || !canvas)
        return;
    const float f = canvas->ScaleFactor();
    if (f <= 0.0f)
        return;
    const PlatformInfo::Insets& in = GetWorld().GetPlatform().safeInsets;
    const Vector2 lowerLeft{in.left / f, in.bottom / f};
    const Vector2 both{(in.left + in.right) / f, (in.bottom + in.top) / f};
    // An anchor at fraction a of the parent moves to the same fraction of the safe part.
    const Vector2 wantMin{lowerLeft.x - rt->anchorMin.x * both.x, lowerLeft.y - rt->anchorMin.y * both.y};
    // Each edge moves by the near inset minus its anchor fraction of both insets. With 40 units
    // left and 20 right, an anchor at 0 moves by 40 and one at 1 by 40 - 60 = -20.
    const Vector2 wantMax{lowerLeft.x - rt->anchorMax.x * both.x, lowerLeft.y - rt->anchorMax.y * both.y};
    if (wantMin == appliedMin_ && wantMax == appliedMax_)
        return;
    const Vector2 size = rt->sizeDelta;
    const Vector2 p = rt->pivot;
    Vector2 offsetMin{rt->anchoredPosition.x - size.x * p.x, rt->anchoredPosition.y - size.y * p.y};
    Vector2 offsetMax{rt->anchoredPosition.x + size.x * (1.0f - p.x), rt->anchoredPosition.y + size.y * (1.0f - p.y)};
    // Adding only the difference replaces the earlier offsets and keeps whatever else has changed
    // the placement since.
    offsetMin = offsetMin + (wantMin - appliedMin_);
    offsetMax = offsetMax + (wantMax - appliedMax_);
    appliedMin_ = wantMin;
    appliedMax_ = wantMax;
    rt->sizeDelta = offsetMax - offsetMin;
    rt->SetAnchoredPosition({offsetMin.x + rt->sizeDelta.x * p.x, offsetMin.y + rt->sizeDelta.y * p.y});
}

} // namespace engine
