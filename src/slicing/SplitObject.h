#pragma once

#include "engine/math/Plane.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "slicing/MeshBuilder.h"

#include <optional>
#include <span>
#include <vector>

namespace slicing {
class CapOutline;
}

namespace SplitMesh {

/// The two copies a split made, in piece order; a piece too thin to keep is already marked destroyed.
struct SplitPieces {
    engine::Node* first = nullptr;
    engine::Node* second = nullptr;
};

/// Makes a mesh object splittable: Split cuts its mesh by a world plane into two halves, optionally capped, each
/// on a new copy of the object under the object's group node; the cut object is destroyed at the end of the frame.
///
/// The node also needs a MeshFilter whose mesh has a uv, a normal and a tangent per vertex, a MeshCollider, a
/// MeshRenderer and a CubeBehavior. A split that lacks one of them logs an error and changes nothing.
class SplitObject final : public engine::Component {
public:
    /// Close the cut surface of each half with a flat cap.
    bool buildCaps = true;
    /// Texture rectangle that cap texture coordinates are mapped into.
    engine::Rect capUvRect{0.0f, 0.0f, 1.0f, 1.0f};

    /// Whether Builder holds a mesh (set before the first frame, or by the split that made this piece).
    bool HasBuilder() const { return builder_.has_value(); }
    /// Mirror of the object's current mesh and the source of every split. Only while HasBuilder().
    slicing::MeshBuilder& Builder();
    const slicing::MeshBuilder& Builder() const;
    void SetBuilder(slicing::MeshBuilder builder) { builder_ = std::move(builder); }

    /// Cuts the object by a plane given in world space. Gives the new pieces (none when the split was refused);
    /// they are valid until the end of the frame unless kept as handles.
    SplitPieces Split(const engine::Plane& plane);

    /// Cuts one triangle whose vertex `lone` is alone on its side of the local plane (p, n): adds the two cut
    /// vertices and one triangle to loneBuilder, the two cut vertices and two triangles to pairBuilder. The
    /// vertex indexes are those of Builder; indexMap gives their copies in the side builders.
    void CutTriangle(slicing::MeshBuilder& loneBuilder, slicing::MeshBuilder& pairBuilder, engine::Vector3 p,
                     engine::Vector3 n, const std::vector<int>& indexMap, int lone, int second, int third,
                     engine::Vector3& cutA, engine::Vector3& cutB) const;

    /// Chains the cut segments (two points each) into loops and covers them with a cap facing along n, with
    /// Builder's reference box and uvs projected into capUvRect: one convex loop as a fan from the first segment's
    /// start, anything else cut into ears with holes bridged. Fewer than 3 points: logs an error, no cap.
    std::optional<slicing::MeshBuilder> BuildCap(std::vector<engine::Vector3> points, engine::Vector3 n) const;

    /// Combines the builders' meshes into one mesh of a single sub-mesh, gives it to this node's mesh filter and
    /// mesh collider, and mirrors it in Builder with builders[0]'s reference box.
    void ApplyBuilders(std::span<const slicing::MeshBuilder* const> builders);

    /// Tags the two new pieces, destroys a piece too thin to keep (or flagged flat: no thickness off the plane),
    /// then detaches and destroys this object.
    void FinishSplit(engine::Node& first, engine::Node& second, bool firstFlat = false, bool secondFlat = false);

    /// Makes the node a root (keeping its world pose) and requests its destruction at the end of the frame.
    static void DetachAndDestroy(engine::Node& node);

    void Start() override;

private:
    /// Logs what a split needs and this node lacks; true when everything is there.
    bool CanSplit() const;
    /// The cap over a cut outline, facing along n.
    slicing::MeshBuilder CapFrom(const slicing::CapOutline& outline, engine::Vector3 n) const;

    std::optional<slicing::MeshBuilder> builder_;
};

} // namespace SplitMesh
