#pragma once

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"

namespace engine {

/// Placement of an interface element inside its parent element, in canvas units. The element's pivot sits at the
/// anchor reference point plus `anchoredPosition`; its size is the anchors' span plus `sizeDelta`.
class RectTransform final : public Component {
public:
    /// Normalised anchor corners inside the parent rectangle.
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    /// Normalised pivot inside this rectangle.
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100.0f, 100.0f};

    /// The rectangle in canvas units from the canvas's bottom-left corner.
    Rect CanvasRect() const;
    /// The rectangle of the nearest RectTransform above, or the whole canvas at the root.
    Rect ParentCanvasRect() const;
    /// The pivot point in canvas units.
    Vector2 CanvasPivot() const;
    /// Converts a screen pixel into this element's canvas units (canvas bottom-left origin).
    Vector2 ScreenToCanvasPoint(Vector2 pixels) const;
    /// True when the screen pixel lies inside the element.
    bool ContainsScreenPoint(Vector2 pixels) const;
};

} // namespace engine
