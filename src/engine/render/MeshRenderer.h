#pragma once

#include "engine/math/Bounds.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

#include <memory>
#include <vector>

namespace engine {

/// Draws the node's MeshFilter mesh, sub-mesh i with material i (the last material repeats for extra sub-meshes).
class MeshRenderer final : public Component {
public:
    std::vector<MaterialPtr> sharedMaterials;

    /// This renderer's own copy of material `index`, made on first request so that shared materials stay untouched.
    Material& GetMaterial(int index = 0);
    /// The own copy if one was made, else nullptr.
    Material* GetMaterialIfOwned(int index = 0);
    /// The material drawn for sub-mesh `index` (own copy or shared), or nullptr.
    const Material* MaterialFor(int subMesh) const;

    /// The node's mesh bounds in world space (empty bounds at the node when there is no mesh).
    Bounds WorldBounds() const;

private:
    std::vector<bool> owned_;
};

} // namespace engine
