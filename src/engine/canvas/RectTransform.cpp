/*
 * Resolves element rectangles from their anchors and keeps each node's local position and anchored
 * position in agreement. Rectangles are found by recursing up through the parents to a root
 * canvas, while positions are settled from the top down, either by SyncChain or by a layout that
 * passes parent rectangles in. Queries that depend on where the node is run SyncChain first, so
 * they see writes that no layout has handled yet. Apply compares both positions with the values of
 * the last sync to tell which side changed.
 */
#include "engine/canvas/RectTransform.h"

#include "engine/canvas/Canvas.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {
// The comparison is exact, without a tolerance, so that even a tiny tween step counts as a change.
bool Same(Vector2 a, Vector2 b) {
    return a.x == b.x && a.y == b.y;
}

bool IsRootCanvasNode(const Node& n) {
    const Canvas* c = n.GetComponent<Canvas>();
    return c && c->IsRoot();
}

Rect Centred(Vector2 size) {
    return {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
}

/// Canvas units from the root canvas's bottom-left corner, for a world point.
Vector2 ToCanvasUnits(const Canvas& root, Vector3 world) {
    // The root's rectangle is centred on its node, so half the size moves the origin to the
    // corner: on an 800 × 600 canvas, local (0, 0) becomes (400, 300).
    const Vector3 local = root.GetNode().InverseTransformPoint(world);
    const Vector2 size = root.Size();
    return {local.x + size.x * 0.5f, local.y + size.y * 0.5f};
}
} // namespace

Rect LocalRectOf(const Node& node) {
    if (const Canvas* c = node.GetComponent<Canvas>(); c && c->IsRoot())
        return Centred(c->Size());
    if (const auto* rt = node.GetComponent<RectTransform>())
        return rt->LocalRect();
    const Node* parent = node.Parent();
    if (!parent || !Canvas::Of(*parent))
        return {};
    // A plain node has no size of its own, so it passes on its parent's rectangle shifted by its
    // position: a left edge at -50 seen from a node at x = 20 is -70. The node's rotation and
    // scale are not taken into account.
    Rect r = LocalRectOf(*parent);
    const Vector3 p = node.LocalPosition();
    r.x -= p.x;
    r.y -= p.y;
    return r;
}

Rect RectTransform::LocalRect() const {
    const Node& n = GetNode();
    if (IsRootCanvasNode(n))
        return LocalRectOf(n);
    return LocalRectIn(n.Parent() ? LocalRectOf(*n.Parent()) : Rect{});
}

Rect RectTransform::LocalRectIn(Rect parentRect) const {
    // With equal anchors the span is zero and sizeDelta is the whole size. With a parent 400 wide,
    // anchors at 0.25 and 0.75 and a delta of -20, the width is 200 - 20 = 180, and a pivot of 0.5
    // puts the left edge at -90.
    const Vector2 size = Vector2::Scale(parentRect.Size(), anchorMax - anchorMin) + sizeDelta;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

namespace {
// The reference lies between the two anchor points at the pivot's fraction. For a parent from x =
// -200 to 200 with anchors at 0.25 and 0.75, the points are -100 and 100; a pivot of 0.5 gives 0,
// a pivot of 0 gives -100.
Vector2 AnchorReferenceIn(Rect p, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot) {
    const Vector2 amin = p.Min() + Vector2::Scale(p.Size(), anchorMin);
    const Vector2 amax = p.Min() + Vector2::Scale(p.Size(), anchorMax);
    return amin + Vector2::Scale(amax - amin, pivot);
}
} // namespace

Vector2 RectTransform::AnchorReference() const {
    const Node& n = GetNode();
    return AnchorReferenceIn(n.Parent() ? LocalRectOf(*n.Parent()) : Rect{}, anchorMin, anchorMax, pivot);
}

void RectTransform::SyncLayout() {
    if (IsRootCanvasNode(GetNode())) {
        synced_ = true; // The canvas places its own node.
        return;
    }
    Apply(AnchorReference());
}

void RectTransform::SyncLayoutIn(Rect parentRect) {
    Apply(AnchorReferenceIn(parentRect, anchorMin, anchorMax, pivot));
}

// The anchored position is tested first, so it wins if both sides changed since the last sync.
// Local z is kept, as layout works in x and y only.
void RectTransform::Apply(Vector2 reference) {
    Node& n = GetNode();
    const Vector3 lp = n.LocalPosition();
    Vector2 local{lp.x, lp.y};
    bool write = false;
    if (!synced_ || !Same(anchoredPosition, appliedAnchored_))
        write = true; // The anchored position was written (or is fresh from a file).
    else if (!Same(local, appliedLocal_))
        anchoredPosition = local - reference; // The node was moved (tweens, SetPosition, re-parenting).
    else
        write = !Same(reference, appliedReference_); // The parent changed size (screen resize).
    if (write) {
        const Vector2 target = reference + anchoredPosition;
        if (!Same(target, local))
            n.SetLocalPosition({target.x, target.y, lp.z});
        local = target;
    }
    // All three are recorded together; a stale one would make the next call mistake this layout's
    // own result for an outside change.
    appliedAnchored_ = anchoredPosition;
    appliedLocal_ = local;
    appliedReference_ = reference;
    synced_ = true;
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
    anchoredPosition = position;
    SyncChain();
}

// Although const, this moves nodes. The chain is collected from the element upward and walked in
// reverse, because an element's reference point depends on parents that are already settled. Nodes
// above the root canvas are skipped; without a root canvas, syncing begins at the topmost node.
void RectTransform::SyncChain() const {
    std::vector<Node*> chain;
    for (Node* n = &GetNode(); n; n = n->Parent())
        chain.push_back(n);
    Canvas* root = Canvas::RootOf(GetNode());
    bool below = root == nullptr;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        Node* n = *it;
        if (!below) {
            if (n != &root->GetNode())
                continue;
            below = true;
            root->UpdateLayout();
            continue;
        }
        if (auto* rt = n->GetComponent<RectTransform>())
            rt->SyncLayout();
    }
}

Vector3 RectTransform::PivotWorldPosition() const {
    SyncChain();
    return GetNode().Position();
}

void RectTransform::SetPivotWorldPosition(Vector3 world) {
    // Pending anchored writes land first, so that the move below is the last write and wins.
    SyncChain();
    // SyncLayout then finds the node moved while the anchored position is unchanged, and derives
    // the new anchored position from the move.
    GetNode().SetPosition(world);
    SyncLayout();
}

std::array<Vector3, 4> RectTransform::WorldCorners() const {
    SyncChain();
    const Rect r = LocalRect();
    const Node& n = GetNode();
    return {n.TransformPoint({r.x, r.y, 0.0f}), n.TransformPoint({r.XMax(), r.y, 0.0f}),
            n.TransformPoint({r.XMax(), r.YMax(), 0.0f}), n.TransformPoint({r.x, r.YMax(), 0.0f})};
}

Rect RectTransform::CanvasRect() const {
    const Canvas* root = Canvas::RootOf(GetNode());
    if (!root || IsRootCanvasNode(GetNode())) {
        const Vector2 size = root ? root->Size() : Vector2{};
        return {0.0f, 0.0f, size.x, size.y};
    }
    const auto corners = WorldCorners();
    // The box starts at the first corner and grows over the rest, so a 100 × 100 element turned by
    // 45 degrees gives a box about 141 wide.
    Vector2 mn = ToCanvasUnits(*root, corners[0]), mx = mn;
    for (size_t i = 1; i < corners.size(); ++i) {
        const Vector2 p = ToCanvasUnits(*root, corners[i]);
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
    }
    return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
}

Rect RectTransform::ParentCanvasRect() const {
    // Plain nodes in between are passed over, so the result can come from an ancestor further up
    // than the direct parent.
    for (const Node* n = GetNode().Parent(); n; n = n->Parent()) {
        if (IsRootCanvasNode(*n)) {
            const Vector2 size = n->GetComponent<Canvas>()->Size();
            return {0.0f, 0.0f, size.x, size.y};
        }
        if (const auto* rt = n->GetComponent<RectTransform>())
            return rt->CanvasRect();
    }
    const Canvas* canvas = Canvas::RootOf(GetNode());
    const Vector2 size = canvas ? canvas->Size() : Vector2{0.0f, 0.0f};
    return {0.0f, 0.0f, size.x, size.y};
}

Vector2 RectTransform::CanvasPivot() const {
    SyncChain();
    const Canvas* root = Canvas::RootOf(GetNode());
    if (!root)
        return {};
    return ToCanvasUnits(*root, GetNode().Position());
}

Vector2 RectTransform::ScreenToCanvasPoint(Vector2 pixels) const {
    const Canvas* canvas = Canvas::RootOf(GetNode());
    if (!canvas)
        return pixels;
    const Rect r = canvas->PixelRect();
    const float f = canvas->ScaleFactor();
    const Vector2 p{pixels.x - r.x, pixels.y - r.y};
    // A pixel 300 right of the canvas edge at a scale factor of 1.5 is 200 units in. A factor that
    // is not positive leaves the offset in pixels and avoids the division.
    return f > 0.0f ? p / f : p;
}

bool RectTransform::ContainsScreenPoint(Vector2 pixels) const {
    SyncChain();
    const Canvas* root = Canvas::RootOf(GetNode());
    Ray ray;
    if (!root || !root->ScreenPointToRay(pixels, &ray))
        return false;
    const Node& n = GetNode();
    const Vector3 scale = n.LossyScale();
    if (std::fabs(scale.x) < 1e-6f || std::fabs(scale.y) < 1e-6f)
        return false; // Collapsed to nothing (a pop-in animation at scale 0).
    const Vector3 normal = n.Forward();
    const float denom = Vector3::Dot(ray.direction, normal);
    // A ray parallel to the element's plane never meets it, and dividing by a near-zero value
    // would give a meaningless distance.
    if (std::fabs(denom) < 1e-6f)
        return false;
    const float t = Vector3::Dot(n.Position() - ray.origin, normal) / denom;
    // Only overlay canvases accept a plane behind the ray's origin; in other modes the element
    // must lie ahead.
    if (root->EffectiveMode() != CanvasRenderMode::ScreenSpaceOverlay && t < 0.0f)
        return false;
    // Testing in the node's own space lets one upright rectangle serve rotated and scaled
    // elements. Points on the edges count as inside.
    const Vector3 local = n.InverseTransformPoint(ray.GetPoint(t));
    const Rect r = LocalRect();
    return local.x >= r.x && local.x <= r.XMax() && local.y >= r.y && local.y <= r.YMax();
}

} // namespace engine
