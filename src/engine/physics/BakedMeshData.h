#pragma once

// Inside the physics module only: the Bullet side of a bake.

#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"
#include "engine/physics/BakedMesh.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

/// A snapshot of a mesh's positions and triangle indexes (base vertices applied).
struct MeshArrays {
    std::uint64_t meshId = 0;
    std::uint64_t meshVersion = 0;
    std::vector<Vector3> vertices;
    std::vector<int> indices;
};

struct BakedMesh::Data {
    std::shared_ptr<const MeshArrays> arrays;
    bool convex = false;
    Bounds bounds;
    // The tree reads the arrays in place, so they are declared first and outlive it.
    std::unique_ptr<btTriangleIndexVertexArray> triangles;
    std::unique_ptr<btBvhTriangleMeshShape> tree;

    /// Points of the convex hull in the mesh's own space: made by a convex bake, or on first use (main thread).
    const std::vector<Vector3>& Hull() const;

    mutable std::once_flag hullOnce;
    mutable std::vector<Vector3> hull;
};

} // namespace engine
