#include "engine/canvas/RectTransform.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/CanvasScaler.h"
#include "engine/scene/World.h"

#include <cmath>

namespace engine {

Rect RectTransform::ParentCanvasRect() const {
    for (const Node* n = GetNode().Parent(); n; n = n->Parent()) {
        if (n->GetComponent<Canvas>()) {
            const Vector2 size = n->GetComponent<Canvas>()->Size();
            return {0.0f, 0.0f, size.x, size.y};
        }
        if (const auto* rt = n->GetComponent<RectTransform>())
            return rt->CanvasRect();
    }
    const Canvas* canvas = Canvas::Of(GetNode());
    const Vector2 size = canvas ? canvas->Size() : Vector2{0.0f, 0.0f};
    return {0.0f, 0.0f, size.x, size.y};
}

Rect RectTransform::CanvasRect() const {
    if (const Canvas* own = GetNode().GetComponent<Canvas>()) {
        const Vector2 size = own->Size();
        return {0.0f, 0.0f, size.x, size.y};
    }
    const Rect p = ParentCanvasRect();
    const Vector2 amin{p.x + p.width * anchorMin.x, p.y + p.height * anchorMin.y};
    const Vector2 amax{p.x + p.width * anchorMax.x, p.y + p.height * anchorMax.y};
    const Vector2 size = (amax - amin) + sizeDelta;
    const Vector2 pivotPoint = amin + Vector2::Scale(amax - amin, pivot) + anchoredPosition;
    const Vector2 mn = pivotPoint - Vector2::Scale(size, pivot);
    return {mn.x, mn.y, size.x, size.y};
}

Vector2 RectTransform::CanvasPivot() const {
    const Rect r = CanvasRect();
    return {r.x + r.width * pivot.x, r.y + r.height * pivot.y};
}

Vector2 RectTransform::ScreenToCanvasPoint(Vector2 pixels) const {
    const Canvas* canvas = Canvas::Of(GetNode());
    const float f = canvas ? canvas->ScaleFactor() : 1.0f;
    return f > 0.0f ? pixels / f : pixels;
}

bool RectTransform::ContainsScreenPoint(Vector2 pixels) const {
    const Rect r = CanvasRect();
    const Vector2 p = ScreenToCanvasPoint(pixels);
    return p.x >= r.x && p.x <= r.XMax() && p.y >= r.y && p.y <= r.YMax();
}

float CanvasScaler::ScaleFactor(float screenWidth, float screenHeight) const {
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screenWidth <= 0.0f || screenHeight <= 0.0f)
        return 1.0f;
    const float lw = std::log2(screenWidth / referenceResolution.x);
    const float lh = std::log2(screenHeight / referenceResolution.y);
    return std::exp2(lw + (lh - lw) * Mathf::Clamp01(matchWidthOrHeight));
}

float Canvas::ScaleFactor() const {
    const auto& p = GetWorld().Platform();
    const auto* scaler = GetComponent<CanvasScaler>();
    return scaler ? scaler->ScaleFactor(static_cast<float>(p.screenWidth), static_cast<float>(p.screenHeight)) : 1.0f;
}

Vector2 Canvas::Size() const {
    const auto& p = GetWorld().Platform();
    const float f = ScaleFactor();
    return {static_cast<float>(p.screenWidth) / f, static_cast<float>(p.screenHeight) / f};
}

Canvas* Canvas::Of(const Node& node) {
    for (const Node* n = &node; n; n = n->Parent())
        if (auto* c = n->GetComponent<Canvas>())
            return c;
    return nullptr;
}

} // namespace engine
