/*
 * Marks a mesh as this holder's own by pointing owned_ and sharedMesh at one object; assigning
 * another sharedMesh ends that, and GetMesh() copies again.
 */
#include "engine/render/MeshFilter.h"

namespace engine {

Mesh& MeshFilter::GetMesh() {
    if (!OwnsMesh()) {
        owned_ = sharedMesh ? std::make_shared<Mesh>(*sharedMesh) : std::make_shared<Mesh>();
        if (sharedMesh)
            owned_->name = sharedMesh->name + " (instance)";
        sharedMesh = owned_;
    }
    return *owned_;
}

void MeshFilter::SetOwnedMesh(std::shared_ptr<Mesh> mesh) {
    owned_ = std::move(mesh);
    sharedMesh = owned_;
}

} // namespace engine
