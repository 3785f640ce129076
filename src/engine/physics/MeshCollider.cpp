#include "engine/physics/MeshCollider.h"

#include <utility>

namespace engine {

void MeshCollider::SetMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    // A mesh handed over alone is matched against finished bakes by version, never against an older hand-over.
    baked_.reset();
    ShapeChanged();
}

void MeshCollider::SetBaked(std::shared_ptr<Mesh> mesh, std::shared_ptr<const BakedMesh> baked) {
    mesh_ = std::move(mesh);
    baked_ = mesh_ && baked && baked->MeshId() == mesh_->Id() ? std::move(baked) : nullptr;
    ShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
    if (convex == convex_)
        return;
    convex_ = convex;
    ShapeChanged();
}

} // namespace engine
