#pragma once

#include "engine/math/Bounds.h"

#include <cstdint>
#include <memory>

namespace engine {

/// Collision data precomputed from a snapshot of a mesh: a triangle tree for a concave collider, a reduced hull for
/// a convex one. Immutable once made, so one bake can be shared by colliders and passed between threads.
/// Made by PhysicsWorld::BakeMesh.
class BakedMesh {
public:
    struct Data;
    /// Made inside the physics module, which alone knows Data.
    explicit BakedMesh(std::unique_ptr<Data> data);
    ~BakedMesh();
    BakedMesh(const BakedMesh&) = delete;
    BakedMesh& operator=(const BakedMesh&) = delete;

    std::uint64_t MeshId() const;
    /// Mesh::Version() of the snapshot.
    std::uint64_t MeshVersion() const;
    bool Convex() const;
    int TriangleCount() const;
    /// Bounds of the snapshot's vertices in the mesh's own space.
    Bounds LocalBounds() const;

    /// The simulation's view of the data.
    const Data& GetData() const { return *data_; }

private:
    std::unique_ptr<Data> data_;
};

} // namespace engine
