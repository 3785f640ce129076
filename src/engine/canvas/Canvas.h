#pragma once

#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class RectTransform;
struct CanvasDrawCache;

enum class CanvasRenderMode : int { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };
/// Values of the enumeration, for files: the loader refuses others.
constexpr int EnumCount(CanvasRenderMode) {
    return 3;
}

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
    /// Lays out again only when something it depends on changed since the last time.
    void UpdateLayout();
    /// Counts the layouts that ran: unchanged while the interface below stands still.
    std::uint64_t LayoutCount() const { return layoutCount_; }
    /// Every live root canvas on an active node, from the bottom of the picture to the top: world-space canvases,
    /// camera canvases by camera depth and sorting order, then overlays by sorting order.
    static std::vector<Canvas*> RootCanvasesInDrawOrder(World& world);
    /// The same into a list kept by the caller, so that a frame allocates nothing.
    static void RootCanvasesInDrawOrder(World& world, std::vector<Canvas*>& out);

    void Awake() override;

    Canvas();
    ~Canvas() override;
    /// What the draw list keeps for this canvas between frames.
    CanvasDrawCache& DrawCache();

private:
    /// What a layout read from one node at or below the canvas, to tell whether the next one would differ. Kept in
    /// walk order, so that an element's subtree is the run of entries up to `end`.
    struct LayoutInput {
        const Node* node = nullptr;
        RectTransform* transform = nullptr;
        std::uint32_t parent = 0;
        std::uint32_t end = 0;
        /// The node's rectangle in its own space, as laid out.
        Rect rect;
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    };

    void UpdatePose();
    void LayoutBelow(size_t index);
    void LayoutRange(size_t first);
    static void LayoutOne(LayoutInput& in, Rect parentRect);
    static void Record(LayoutInput& in);
    static bool Changed(const LayoutInput& in);

    // Valid while the world's change revision stays `laidRevision_`: nothing listed here can be freed before that
    // revision moves on, so the pointers are only read after comparing it.
    std::vector<LayoutInput> laidInputs_;
    std::uint64_t laidRevision_ = ~std::uint64_t{0};
    Rect laidRootRect_;
    std::uint64_t layoutCount_ = 0;
    std::unique_ptr<CanvasDrawCache> drawCache_;
};

} // namespace engine
