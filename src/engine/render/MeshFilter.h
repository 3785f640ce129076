#pragma once

#include "engine/mesh/Mesh.h"
#include "engine/scene/Component.h"

#include <memory>

namespace engine {

/// Holds the mesh a node shows. The shared mesh may be used by many holders; GetMesh() gives this holder its own
/// copy on first request, so that changing it leaves the shared one untouched.
class MeshFilter final : public Component {
public:
    std::shared_ptr<Mesh> sharedMesh;

    /// This holder's own mesh (copied from the shared one on first request; an empty mesh when there is none).
    Mesh& GetMesh();
    bool OwnsMesh() const { return owned_ && sharedMesh == owned_; }
    /// Replaces the mesh with one that this holder owns (slicing, denting).
    void SetOwnedMesh(std::shared_ptr<Mesh> mesh);

private:
    std::shared_ptr<Mesh> owned_;
};

} // namespace engine
