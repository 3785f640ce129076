/*
 * Places root canvases in the world, lays out the elements below them and sorts the roots for
 * drawing. UpdateLayout first sets the root's pose from the screen or camera, then walks the node
 * tree and records each element's inputs and rectangle in laidInputs_. Later calls compare those
 * records and redo only the changed subtrees, until the world's change revision or the root
 * rectangle differs. Mode-dependent steps go through EffectiveMode, which accounts for a camera
 * that is gone or disabled.
 */
#include "engine/canvas/Canvas.h"

#include "engine/canvas/CanvasDrawList.h"
#include "engine/canvas/CanvasScaler.h"
#include "engine/canvas/EventSystem.h"
#include "engine/canvas/RectTransform.h"
#include "engine/math/PortableTrig.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// The Same overloads compare exactly: with a tolerance, a slow movement made of tiny steps could
// go unnoticed.
bool Same(Vector3 a, Vector3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool Same(Vector2 a, Vector2 b) {
    return a.x == b.x && a.y == b.y;
}

bool Same(Quaternion a, Quaternion b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// The origin is the middle of the rectangle, matching UpdatePose, which puts a screen canvas's
// node at the centre: 800 by 600 gives x -400, y -300.
Rect Centred(Vector2 size) {
    return {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
}
} // namespace

// Constructor and destructor are defined here, with the includes above in view, because deleting
// through the unique_ptr needs the complete CanvasDrawCache type.
Canvas::Canvas() = default;
Canvas::~Canvas() = default;

// Created on first request, so a canvas that is never drawn holds no cache.
CanvasDrawCache& Canvas::DrawCache() {
    if (!drawCache_)
        drawCache_ = std::make_unique<CanvasDrawCache>();
    return *drawCache_;
}

void Canvas::Awake() {
    // Pointer routing to buttons comes with the first canvas, headless too.
    GetWorld().GetSystem<EventSystem>();
}

// Finds the nearest canvas, starting with the node itself; null if there is none up to the top.
Canvas* Canvas::Of(const Node& node) {
    for (const Node* n = &node; n; n = n->Parent())
        if (auto* c = n->GetComponent<Canvas>())
            return c;
    return nullptr;
}

// Overwrites the match on the way up instead of stopping, so the topmost canvas wins even when
// nodes without a canvas lie between.
Canvas* Canvas::RootOf(const Node& node) {
    Canvas* found = nullptr;
    for (const Node* n = &node; n; n = n->Parent())
        if (auto* c = n->GetComponent<Canvas>())
            found = c;
    return found;
}

// Starts at the parent, since the node's own canvas would otherwise count as an ancestor.
bool Canvas::IsRoot() const {
    for (const Node* n = GetNode().Parent(); n; n = n->Parent())
        if (n->GetComponent<Canvas>())
            return false;
    return true;
}

// A screen-space canvas gets only its own camera, and null makes EffectiveMode fall back to
// overlay. A world-space canvas falls back to the main camera instead. Overlays have no camera.
Camera* Canvas::RenderCamera() const {
    switch (renderMode) {
    case CanvasRenderMode::ScreenSpaceCamera: {
        Camera* c = worldCamera.GetAlive();
        return c && c->IsActiveAndEnabled() ? c : nullptr;
    }
    case CanvasRenderMode::WorldSpace: {
        Camera* c = worldCamera.GetAlive();
        return c && c->IsActiveAndEnabled() ? c : Camera::Main(GetWorld());
    }
    default:
        return nullptr;
    }
}

// When this returns ScreenSpaceCamera, RenderCamera is not null. PixelRect, UpdatePose and the
// draw-order sort dereference the camera on that ground, so they must test this and not
// renderMode.
CanvasRenderMode Canvas::EffectiveMode() const {
    if (renderMode == CanvasRenderMode::ScreenSpaceCamera && !RenderCamera())
        return CanvasRenderMode::ScreenSpaceOverlay;
    return renderMode;
}

Rect Canvas::PixelRect() const {
    if (EffectiveMode() == CanvasRenderMode::ScreenSpaceCamera)
        return RenderCamera()->PixelRect();
    const auto& p = GetWorld().GetPlatform();
    return {0.0f, 0.0f, static_cast<float>(p.screenWidth), static_cast<float>(p.screenHeight)};
}

float Canvas::ScaleFactor() const {
    if (EffectiveMode() == CanvasRenderMode::WorldSpace)
        return 1.0f;
    const Rect r = PixelRect();
    const auto* scaler = GetComponent<CanvasScaler>();
    return scaler ? scaler->ScaleFactor(r.width, r.height) : 1.0f;
}

// In canvas units, not pixels: a 1920 by 1080 screen at a scale factor of 1.5 is 1280 by 720. A
// world-space canvas takes its RectTransform's size as it stands.
Vector2 Canvas::Size() const {
    if (EffectiveMode() == CanvasRenderMode::WorldSpace)
        if (const auto* rt = GetComponent<RectTransform>())
            return rt->sizeDelta;
    const Rect r = PixelRect();
    const float f = ScaleFactor();
    return {r.width / f, r.height / f};
}

bool Canvas::ScreenPointToRay(Vector2 pixels, Ray* ray) const {
    if (EffectiveMode() == CanvasRenderMode::ScreenSpaceOverlay) {
        // World units of an overlay are screen pixels: look straight down +z.
        *ray = {{pixels.x, pixels.y, 0.0f}, {0.0f, 0.0f, 1.0f}};
        return true;
    }
    const Camera* cam = RenderCamera();
    // Without a camera the caller's ray is left untouched.
    if (!cam)
        return false;
    *ray = cam->ScreenPointToRay(pixels);
    return true;
}

void Canvas::UpdatePose() {
    if (!IsRoot())
        return;
    const CanvasRenderMode mode = EffectiveMode();
    // A world-space canvas keeps the pose its node was given.
    if (mode == CanvasRenderMode::WorldSpace)
        return;
    Node& n = GetNode();
    Vector3 position;
    Quaternion rotation;
    float scale = ScaleFactor();
    const Rect r = PixelRect();
    if (mode == CanvasRenderMode::ScreenSpaceOverlay) {
        position = {r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0.0f};
    } else {
        const Camera* cam = RenderCamera();
        const Node& cn = cam->GetNode();
        const float d = planeDistance;
        position = cn.Position() + cn.Forward() * d;
        rotation = cn.Rotation();
        // The height the camera sees at the plane's distance: orthographicSize is half of it, and
        // a 60 degree perspective view at distance 10 sees 2 * 10 * tan(30°), about 11.55 units.
        const float worldHeight = cam->orthographic
                                      ? 2.0f * cam->orthographicSize
                                      : 2.0f * d * portable::Tan(cam->fieldOfView * Mathf::Deg2Rad * 0.5f);
        const Vector2 size = Size();
        // Replaces the pixel scale, so that the canvas height exactly fills the view: 11.55 units
        // over 720 canvas units is about 0.016.
        scale = size.y > 0.0f ? worldHeight / size.y : 1.0f;
    }
    Vector3 localScale{scale, scale, scale};
    if (const Node* parent = n.Parent()) {
        // The wanted scale is a world scale, so the parent's is divided out: 1.5 under a parent
        // scaled by 2 becomes 0.75. An axis with a parent scale of zero keeps the undivided value.
        const Vector3 ps = parent->LossyScale();
        localScale = {ps.x != 0.0f ? scale / ps.x : scale, ps.y != 0.0f ? scale / ps.y : scale,
                      ps.z != 0.0f ? scale / ps.z : scale};
    }
    // Write only on change, so that a still interface keeps its cached world matrices.
    if (!Same(n.Position(), position) || !(n.Rotation() == rotation))
        n.SetPose(position, rotation);
    if (!Same(n.LocalScale(), localScale))
        n.SetLocalScale(localScale);
}

// A nested canvas passes the call to its root, which owns the records for the whole tree. The pose
// is updated before the comparison, so a moved camera or resized screen is seen in the same call.
void Canvas::UpdateLayout() {
    if (!IsRoot()) {
        if (Canvas* root = RootOf(GetNode()))
            root->UpdateLayout();
        return;
    }
    UpdatePose();
    const Rect rootRect = Centred(Size());
    // The revision first: it guards every pointer the recorded layout holds.
    if (laidRevision_ == GetWorld().ChangeRevision() && rootRect == laidRootRect_ && !laidInputs_.empty() &&
        !Changed(laidInputs_[0])) {
        // The same tree: only elements whose inputs changed are laid out again, with everything below them.
        bool any = false;
        // Entry 0, the root, was checked above. After a changed entry the scan jumps past its
        // subtree, which LayoutRange has just redone: an entry at 3 whose end is 7 redoes 3 to 6
        // and resumes at 7.
        for (size_t i = 1; i < laidInputs_.size();) {
            if (Changed(laidInputs_[i])) {
                LayoutRange(i);
                any = true;
                i = laidInputs_[i].end;
            } else {
                ++i;
            }
        }
        if (any)
            ++layoutCount_;
        return;
    }
    laidInputs_.clear();
    // The root's transform stays null, so Changed compares only its node's pose; its size is
    // covered by the rootRect comparison.
    laidInputs_.push_back({});
    laidInputs_[0].node = &GetNode();
    laidInputs_[0].rect = rootRect;
    Record(laidInputs_[0]);
    LayoutBelow(0);
    laidInputs_[0].end = static_cast<std::uint32_t>(laidInputs_.size());
    laidRootRect_ = rootRect;
    laidRevision_ = GetWorld().ChangeRevision();
    ++layoutCount_;
}

// Appends the descendants of an entry depth first, so a subtree is the contiguous run from its
// index up to its end. The entry's own rectangle must already be set.
void Canvas::LayoutBelow(size_t index) {
    // Each level hands its rectangle down, so that no element climbs back up for its parent's.
    const Node& node = *laidInputs_[index].node;
    for (const auto& child : node.Children()) {
        if (child->IsDestroyed())
            continue;
        const size_t at = laidInputs_.size();
        laidInputs_.push_back({});
        LayoutInput& in = laidInputs_[at];
        in.node = child.get();
        in.transform = child->GetComponent<RectTransform>();
        in.parent = static_cast<std::uint32_t>(index);
        LayoutOne(in, laidInputs_[index].rect);
        LayoutBelow(at);
        // Indexed afresh, because the recursion appends to the vector and may have moved its
        // storage, leaving the reference above dangling.
        laidInputs_[at].end = static_cast<std::uint32_t>(laidInputs_.size());
    }
}

// Reuses the recorded order and ends, which hold only while the tree is unchanged; UpdateLayout
// checks the revision before calling this.
void Canvas::LayoutRange(size_t first) {
    // Parents come before their children in the list, so each finds its parent's new rectangle laid out.
    const size_t end = laidInputs_[first].end;
    for (size_t i = first; i < end; ++i) {
        LayoutInput& in = laidInputs_[i];
        LayoutOne(in, laidInputs_[in.parent].rect);
    }
}

void Canvas::LayoutOne(LayoutInput& in, Rect parentRect) {
    if (RectTransform* rt = in.transform) {
        rt->SyncLayoutIn(parentRect);
        in.rect = rt->LocalRectIn(parentRect);
    } else {
        const Vector3 p = in.node->LocalPosition();
        // A node without a RectTransform passes on its parent's rectangle, shifted into its own
        // space: a parent corner at (-400, -300) seen from a node at (100, 50) is (-500, -350).
        in.rect = {parentRect.x - p.x, parentRect.y - p.y, parentRect.width, parentRect.height};
    }
    // Recorded last, so that whatever SyncLayoutIn leaves in the node becomes the baseline and is
    // not taken for a change on the next pass.
    Record(in);
}

// Must store the same fields that Changed compares; an input added to only one of them would be
// missed or compared with a stale value.
void Canvas::Record(LayoutInput& in) {
    const Node& n = *in.node;
    in.position = n.LocalPosition();
    in.rotation = n.LocalRotation();
    in.scale = n.LocalScale();
    if (const RectTransform* rt = in.transform) {
        in.anchorMin = rt->anchorMin;
        in.anchorMax = rt->anchorMax;
        in.pivot = rt->pivot;
        in.anchoredPosition = rt->anchoredPosition;
        in.sizeDelta = rt->sizeDelta;
    }
}

bool Canvas::Changed(const LayoutInput& in) {
    const Node& n = *in.node;
    if (!Same(n.LocalPosition(), in.position) || !Same(n.LocalRotation(), in.rotation) ||
        !Same(n.LocalScale(), in.scale))
        return true;
    const RectTransform* rt = in.transform;
    return rt &&
           (!Same(rt->anchorMin, in.anchorMin) || !Same(rt->anchorMax, in.anchorMax) || !Same(rt->pivot, in.pivot) ||
            !Same(rt->anchoredPosition, in.anchoredPosition) || !Same(rt->sizeDelta, in.sizeDelta));
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder(World& world) {
    std::vector<Canvas*> out;
    RootCanvasesInDrawOrder(world, out);
    return out;
}

// Refills the caller's vector, so a caller that keeps it from frame to frame reuses its capacity.
void Canvas::RootCanvasesInDrawOrder(World& world, std::vector<Canvas*>& out) {
    out.clear();
    world.FindComponent<Canvas>([&out](Canvas& c) {
        if (c.IsActiveAndEnabled() && c.IsRoot())
            out.push_back(&c);
        return false;
    });
    // World canvases come first, then camera ones, then overlays, which therefore end up last in
    // the draw order.
    auto group = [](const Canvas* c) {
        switch (c->EffectiveMode()) {
        case CanvasRenderMode::WorldSpace:
            return 0;
        case CanvasRenderMode::ScreenSpaceCamera:
            return 1;
        default:
            return 2;
        }
    };
    auto before = [&](const Canvas* a, const Canvas* b) {
        const int ga = group(a), gb = group(b);
        if (ga != gb)
            return ga < gb;
        // Camera depth decides only between camera canvases; equal depths fall through to
        // sortingOrder.
        if (ga == 1) {
            const float da = a->RenderCamera()->depth, db = b->RenderCamera()->depth;
            if (da != db)
                return da < db;
        }
        return a->sortingOrder < b->sortingOrder;
    };
    // Stable insertion sort: a handful of canvases, and no scratch buffer to allocate each frame.
    for (size_t i = 1; i < out.size(); ++i) {
        Canvas* c = out[i];
        size_t j = i;
        // The comparison is strict, so canvases that tie keep the order in which the world listed
        // them. Sorting orders 2, 0, 1 become 0, 2, 1 and then 0, 1, 2.
        for (; j > 0 && before(c, out[j - 1]); --j)
            out[j] = out[j - 1];
        out[j] = c;
    }
}

} // namespace engine
