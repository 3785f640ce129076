#pragma once

#include "engine/math/Plane.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "slicing/SplitObject.h"

#include <cstdint>
#include <vector>

namespace SplitMesh {

/// Turns a stroke on the screen into cuts: when the touch ends, rays are cast through samples along the stroke and
/// every splittable object hit is split once, by the plane through the hit point that contains the stroke's
/// direction and the viewing ray. The last stroke is drawn as a green line after every render. Sits on the camera
/// node; with no touch screen the left mouse button draws the stroke.
///
/// Every sample of a stroke lies in one plane, the plane of its cuts, so a piece made by a slice meets later
/// samples of that stroke only along its own cap; cutting it again could only shave a sliver of zero thickness off
/// it. Pieces made during the current frame are therefore not cut again in that frame (two touches that end
/// together slice along the same stored stroke).
class SplitInput final : public engine::Component {
public:
    /// Distance between ray samples along the stroke, and the shortest stroke that cuts, in screen fractions.
    /// Must be greater than 0.
    float sampleStep = 0.2f;
    /// Screen pixels (z = 0) where the latest touch began.
    engine::Vector3 strokeStart;
    /// Screen pixels (z = 0) where the latest touch last moved; kept until the next move.
    engine::Vector3 strokeEnd;
    /// (screen width, screen height, 0) in pixels as of the last render; zero before the first.
    engine::Vector3 screenSize;
    /// The camera that casts the rays; this node's camera unless level data names one.
    engine::Handle<engine::Camera> viewCamera;
    /// The world plane of the latest cut.
    engine::Plane cutPlane;
    /// The objects already cut during the current slice.
    std::vector<engine::Handle<SplitObject>> cutThisStroke;

    /// Runs one slice along the stroke from `start` to `end` (screen pixels). Refused, with a warning in the log,
    /// before the first render and when sampleStep is not a positive number or is too small for the stroke.
    void SliceAlong(engine::Vector3 start, engine::Vector3 end);
    /// Queues the stroke line from a to b (screen pixels) over the rendered frame, and notes the screen size.
    void DrawStroke(engine::Vector2 a, engine::Vector2 b);

    void Start() override;
    void Update() override;
    void OnRenderObject() override;

private:
    /// The stroke from the left mouse button, read as a touch, when the screen reports no touches.
    void ReadMouseStroke();

    /// Whether a slice may cut this object: not cut in this slice, and not a piece made by this component's
    /// slices during this frame.
    bool MayCut(const SplitObject& target) const;

    engine::Vector2 lastMousePosition_;
    /// The pieces this component's slices made during frame `piecesFrame_`.
    std::vector<engine::Handle<SplitObject>> piecesThisFrame_;
    std::int64_t piecesFrame_ = -1;
};

} // namespace SplitMesh
