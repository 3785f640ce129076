#pragma once

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

#include <array>

namespace engine {

/// Placement of an interface element inside its parent element, in canvas units. The element's pivot sits at the
/// anchor reference point plus `anchoredPosition`; its size is the anchors' span plus `sizeDelta`.
///
/// The node's local position and `anchoredPosition` describe the same place: the node's local x, y are the anchor
/// reference point (in the parent's rectangle, relative to the parent's pivot) plus `anchoredPosition`. Whichever
/// of the two was written last wins when the canvas lays out (before the pointer is routed, before drawing and on
/// every query here). SetAnchoredPosition moves the node at once. Node scale and rotation scale and turn the drawn
/// element about its pivot.
class RectTransform final : public Component {
public:
    /// Normalised anchor corners inside the parent rectangle.
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    /// Normalised pivot inside this rectangle.
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100.0f, 100.0f};

    /// Sets the anchored position and moves the node there now, so that its world position can be read at once.
    void SetAnchoredPosition(Vector2 position);

    /// The rectangle in the node's own space (canvas units): its minimum corner is −pivot × size.
    Rect LocalRect() const;
    /// The rectangle in canvas units from the canvas's bottom-left corner (the bounding box when rotated).
    Rect CanvasRect() const;
    /// The rectangle of the nearest RectTransform above, or the whole canvas at the root, in canvas units.
    Rect ParentCanvasRect() const;
    /// The pivot point in canvas units.
    Vector2 CanvasPivot() const;
    /// Where the pivot shows, in world space (the node's position once the canvas has laid it out).
    Vector3 PivotWorldPosition() const;
    /// Moves the element so that its pivot shows at `world`; the anchored position follows.
    void SetPivotWorldPosition(Vector3 world);
    /// The four corners in world space, counter-clockwise from the bottom-left.
    std::array<Vector3, 4> WorldCorners() const;
    /// Converts a screen pixel into this element's canvas units (canvas bottom-left origin).
    Vector2 ScreenToCanvasPoint(Vector2 pixels) const;
    /// True when the screen pixel lies inside the element, as its canvas shows it.
    bool ContainsScreenPoint(Vector2 pixels) const;

    /// Brings this element and the node's local position into agreement with its parent (parents first).
    void SyncLayout();
    /// The same, given the rectangle of the parent in its own space (a layout walking down passes it).
    void SyncLayoutIn(Rect parentRect);
    /// LocalRect, given the rectangle of the parent in its own space.
    Rect LocalRectIn(Rect parentRect) const;

private:
    void Apply(Vector2 reference);
    /// Lays out every element from the root canvas down to this one.
    void SyncChain() const;
    Vector2 AnchorReference() const;

    bool synced_ = false;
    Vector2 appliedAnchored_;
    Vector2 appliedLocal_;
    Vector2 appliedReference_;
};

/// The rectangle of any node inside a canvas, in its own space: the canvas's own rectangle, a RectTransform's, or
/// for a plain node its parent's rectangle seen from the node's position.
Rect LocalRectOf(const Node& node);

} // namespace engine
