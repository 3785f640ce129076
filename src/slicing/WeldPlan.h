#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <cstddef>
#include <span>
#include <vector>

namespace slicing {

/// Which vertices a weld merges and into which, exactly as the pairwise scan of MeshBuilder::WeldVertices decides:
/// for a = 0, 1, … over the surviving vertices, each later survivor that matches a is merged into it, except that
/// the survivor right after a merged one is not compared with a. Found through a spatial hash, near linear.
struct WeldPlan {
    /// Per vertex: itself when it survives, else the earlier survivor it merges into.
    std::vector<int> representative;
    /// Per vertex: its index after the weld when it survives, else −1.
    std::vector<int> newIndex;
    int removedCount = 0;

    bool Survives(size_t vertex) const { return representative[vertex] == static_cast<int>(vertex); }

    static WeldPlan Make(std::span<const engine::Vector3> positions, std::span<const engine::Vector2> uvs,
                         std::span<const engine::Vector3> normals, float threshold);
};

/// The merge test: positions and uvs closer than the threshold (squared: `thresholdSquared`), normals within
/// about 2.6 degrees. Strict comparisons; a not-a-number anywhere fails it.
inline bool WeldMatches(engine::Vector3 positionA, engine::Vector2 uvA, engine::Vector3 normalA,
                        engine::Vector3 positionB, engine::Vector2 uvB, engine::Vector3 normalB,
                        float thresholdSquared) {
    return (positionA - positionB).SqrMagnitude() < thresholdSquared && (uvA - uvB).SqrMagnitude() < thresholdSquared &&
           engine::Vector3::Dot(normalA, normalB) > 0.999f;
}

} // namespace slicing
