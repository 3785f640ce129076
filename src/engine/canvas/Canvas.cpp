#include "engine/canvas/Canvas.h"

#include "engine/canvas/CanvasDrawList.h"
#include "engine/canvas/CanvasScaler.h"
#include "engine/canvas/EventSystem.h"
#include "engine/canvas/RectTransform.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
bool Same(Vector3 a, Vector3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool Same(Vector2 a, Vector2 b) {
    return a.x == b.x && a.y == b.y;
}

bool Same(Quaternion a, Quaternion b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

Rect Centred(Vector2 size) {
    return {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
}
} // namespace

Canvas::Canvas() = default;
Canvas::~Canvas() = default;

CanvasDrawCache& Canvas::DrawCache() {
    if (!drawCache_)
        drawCache_ = std::make_unique<CanvasDrawCache>();
    return *drawCache_;
}

void Canvas::Awake() {
    // Pointer routing to buttons comes with the first canvas, headless too.
    GetWorld().GetSystem<EventSystem>();
}

Canvas* Canvas::Of(const Node& node) {
    for (const Node* n = &node; n; n = n->Parent())
        if (auto* c = n->GetComponent<Canvas>())
            return c;
    return nullptr;
}

Canvas* Canvas::RootOf(const Node& node) {
    Canvas* found = nullptr;
    for (const Node* n = &node; n; n = n->Parent())
        if (auto* c = n->GetComponent<Canvas>())
            found = c;
    return found;
}

bool Canvas::IsRoot() const {
    for (const Node* n = GetNode().Parent(); n; n = n->Parent())
        if (n->GetComponent<Canvas>())
            return false;
    return true;
}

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

CanvasRenderMode Canvas::EffectiveMode() const {
    if (renderMode == CanvasRenderMode::ScreenSpaceCamera && !RenderCamera())
        return CanvasRenderMode::ScreenSpaceOverlay;
    return renderMode;
}

Rect Canvas::PixelRect() const {
    if (EffectiveMode() == CanvasRenderMode::ScreenSpaceCamera)
        return RenderCamera()->PixelRect();
    const auto& p = GetWorld().Platform();
    return {0.0f, 0.0f, static_cast<float>(p.screenWidth), static_cast<float>(p.screenHeight)};
}

float Canvas::ScaleFactor() const {
    if (EffectiveMode() == CanvasRenderMode::WorldSpace)
        return 1.0f;
    const Rect r = PixelRect();
    const auto* scaler = GetComponent<CanvasScaler>();
    return scaler ? scaler->ScaleFactor(r.width, r.height) : 1.0f;
}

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
    if (!cam)
        return false;
    *ray = cam->ScreenPointToRay(pixels);
    return true;
}

void Canvas::UpdatePose() {
    if (!IsRoot())
        return;
    const CanvasRenderMode mode = EffectiveMode();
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
        const float worldHeight = cam->orthographic ? 2.0f * cam->orthographicSize
                                                    : 2.0f * d * std::tan(cam->fieldOfView * Mathf::Deg2Rad * 0.5f);
        const Vector2 size = Size();
        scale = size.y > 0.0f ? worldHeight / size.y : 1.0f;
    }
    Vector3 localScale{scale, scale, scale};
    if (const Node* parent = n.Parent()) {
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

void Canvas::UpdateLayout() {
    if (!IsRoot()) {
        if (Canvas* root = RootOf(GetNode()))
            root->UpdateLayout();
        return;
    }
    UpdatePose();
    const Rect rootRect = Centred(Size());
    if (LayoutCurrent(rootRect))
        return;
    laidInputs_.clear();
    Record(GetNode(), nullptr);
    LayoutBelow(GetNode(), rootRect);
    laidRootRect_ = rootRect;
    laidRevision_ = GetWorld().ChangeRevision();
    ++layoutCount_;
}

void Canvas::LayoutBelow(const Node& node, Rect nodeRect) {
    // Each level hands its rectangle down, so that no element climbs back up for its parent's.
    for (const auto& child : node.Children()) {
        if (child->IsDestroyed())
            continue;
        Rect childRect;
        auto* rt = child->GetComponent<RectTransform>();
        if (rt) {
            rt->SyncLayoutIn(nodeRect);
            childRect = rt->LocalRectIn(nodeRect);
        } else {
            const Vector3 p = child->LocalPosition();
            childRect = {nodeRect.x - p.x, nodeRect.y - p.y, nodeRect.width, nodeRect.height};
        }
        Record(*child, rt);
        LayoutBelow(*child, childRect);
    }
}

void Canvas::Record(const Node& node, const RectTransform* rect) {
    LayoutInput in{&node, rect, node.LocalPosition(), node.LocalRotation(), node.LocalScale(), {}, {}, {}, {}, {}};
    if (rect) {
        in.anchorMin = rect->anchorMin;
        in.anchorMax = rect->anchorMax;
        in.pivot = rect->pivot;
        in.anchoredPosition = rect->anchoredPosition;
        in.sizeDelta = rect->sizeDelta;
    }
    laidInputs_.push_back(in);
}

bool Canvas::LayoutCurrent(Rect rootRect) const {
    // The revision first: it guards every pointer read below.
    if (laidRevision_ != GetWorld().ChangeRevision() || !(rootRect == laidRootRect_))
        return false;
    for (const LayoutInput& in : laidInputs_) {
        const Node& n = *in.node;
        if (!Same(n.LocalPosition(), in.position) || !Same(n.LocalRotation(), in.rotation) ||
            !Same(n.LocalScale(), in.scale))
            return false;
        if (const RectTransform* rt = in.rect)
            if (!Same(rt->anchorMin, in.anchorMin) || !Same(rt->anchorMax, in.anchorMax) ||
                !Same(rt->pivot, in.pivot) || !Same(rt->anchoredPosition, in.anchoredPosition) ||
                !Same(rt->sizeDelta, in.sizeDelta))
                return false;
    }
    return true;
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder(World& world) {
    std::vector<Canvas*> out;
    RootCanvasesInDrawOrder(world, out);
    return out;
}

void Canvas::RootCanvasesInDrawOrder(World& world, std::vector<Canvas*>& out) {
    out.clear();
    world.FindComponent<Canvas>([&out](Canvas& c) {
        if (c.IsActiveAndEnabled() && c.IsRoot())
            out.push_back(&c);
        return false;
    });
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
        for (; j > 0 && before(c, out[j - 1]); --j)
            out[j] = out[j - 1];
        out[j] = c;
    }
}

} // namespace engine
