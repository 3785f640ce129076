/*
 * Resolves a renderer's materials and world bounds. owned_ runs beside sharedMaterials and marks
 * the slots that GetMaterial has replaced with a private copy; MaterialFor reads the slots without
 * copying.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/MeshFilter.h"

namespace engine {

Material& MeshRenderer::GetMaterial(int index) {
    const auto i = static_cast<size_t>(index < 0 ? 0 : index);
    // An index past the end grows the list with null slots; the one asked for then gets a default
    // material.
    if (sharedMaterials.size() <= i)
        sharedMaterials.resize(i + 1);
    if (owned_.size() < sharedMaterials.size())
        owned_.resize(sharedMaterials.size(), false);
    if (!owned_[i]) {
        sharedMaterials[i] =
            sharedMaterials[i] ? std::make_shared<Material>(*sharedMaterials[i]) : std::make_shared<Material>();
        owned_[i] = true;
    }
    return *sharedMaterials[i];
}

Material* MeshRenderer::GetMaterialIfOwned(int index) {
    const auto i = static_cast<size_t>(index < 0 ? 0 : index);
    return i < owned_.size() && owned_[i] ? sharedMaterials[i].get() : nullptr;
}

const Material* MeshRenderer::MaterialFor(int subMesh) const {
    if (sharedMaterials.empty())
        return nullptr;
    // With two materials, sub-mesh 5 draws with material 1.
    const auto i = std::min(static_cast<size_t>(subMesh < 0 ? 0 : subMesh), sharedMaterials.size() - 1);
    return sharedMaterials[i].get();
}

Bounds MeshRenderer::WorldBounds() const {
    const auto* filter = GetComponent<MeshFilter>();
    const Node& n = GetNode();
    if (!filter || !filter->sharedMesh)
        return Bounds(n.Position(), Vector3::Zero());
    const Bounds local = filter->sharedMesh->GetBounds();
    const Matrix4x4& m = n.LocalToWorldMatrix();
    const Vector3 mn = local.Min(), mx = local.Max();
    Bounds out(m.MultiplyPoint3x4(mn), Vector3::Zero());
    // The bits of k pick max or min per axis: k = 5 takes max x, min y, max z. All eight corners
    // count, since under rotation any of them can be the outermost.
    for (int k = 1; k < 8; ++k)
        out.Encapsulate(m.MultiplyPoint3x4({k & 1 ? mx.x : mn.x, k & 2 ? mx.y : mn.y, k & 4 ? mx.z : mn.z}));
    return out;
}

} // namespace engine
