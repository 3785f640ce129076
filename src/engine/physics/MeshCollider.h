#pragma once

#include "engine/mesh/Mesh.h"
#include "engine/physics/BakedMesh.h"
#include "engine/physics/Collider.h"

#include <memory>

namespace engine {

/// Collides with a triangle mesh in the node's local space, scaled with the node.
///
/// A non-convex mesh collider is an exact triangle surface and is meant for static or kinematic geometry. Used as
/// a trigger or on a dynamic (non-kinematic) body it acts as the convex hull of its mesh, because a triangle
/// surface has no inside to overlap and cannot collide with other triangle surfaces.
class MeshCollider final : public Collider {
public:
    std::shared_ptr<Mesh> GetMesh() const { return mesh_; }
    /// Uses a bake of this mesh version when one was made (PhysicsWorld::BakeMesh), else bakes it now.
    void SetMesh(std::shared_ptr<Mesh> mesh);
    /// Hands over a mesh together with collision data baked for it, usually on a worker thread. The bake is used
    /// when it was made from this mesh (same identifier), even if the mesh changed since; otherwise it is ignored.
    void SetBaked(std::shared_ptr<Mesh> mesh, std::shared_ptr<const BakedMesh> baked);
    bool Convex() const { return convex_; }
    void SetConvex(bool convex);

    /// The collision data handed over with SetBaked, if any.
    const std::shared_ptr<const BakedMesh>& Baked() const { return baked_; }

private:
    std::shared_ptr<Mesh> mesh_;
    std::shared_ptr<const BakedMesh> baked_;
    bool convex_ = false;
};

} // namespace engine
