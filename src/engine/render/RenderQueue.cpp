#include "engine/render/RenderQueue.h"

#include "engine/mesh/Mesh.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <tuple>

namespace engine {

namespace {

float Determinant3(const Matrix4x4& m) {
    return m.At(0, 0) * (m.At(1, 1) * m.At(2, 2) - m.At(1, 2) * m.At(2, 1)) -
           m.At(0, 1) * (m.At(1, 0) * m.At(2, 2) - m.At(1, 2) * m.At(2, 0)) +
           m.At(0, 2) * (m.At(1, 0) * m.At(2, 1) - m.At(1, 1) * m.At(2, 0));
}

const Material& DefaultMaterial() {
    static const Material m;
    return m;
}

auto BatchKey(const RenderQueue::MeshDraw& m) {
    return std::make_tuple(m.mesh->Id(), m.subMesh, m.material->texture.get(), m.material->lit, m.mirrored);
}

} // namespace

void RenderQueue::Build(World& world, const Camera& camera) {
    opaque_.clear();
    batches_.clear();
    blended_.clear();
    const Node& cn = camera.GetNode();
    const Vector3 camPos = cn.Position(), camForward = cn.Forward();

    for (MeshRenderer* mr : world.FindComponents<MeshRenderer>()) {
        if (!mr->IsActiveAndEnabled())
            continue;
        const auto* filter = mr->GetComponent<MeshFilter>();
        if (!filter || !filter->sharedMesh)
            continue;
        const Mesh& mesh = *filter->sharedMesh;
        const Matrix4x4& model = mr->GetNode().LocalToWorldMatrix();
        const bool mirrored = Determinant3(model) < 0.0f;
        float depth = 0.0f;
        bool depthKnown = false;
        for (int s = 0; s < mesh.SubMeshCount(); ++s) {
            const Material* m = mr->MaterialFor(s);
            if (!m)
                m = &DefaultMaterial();
            const MeshDraw draw{mr, &mesh, s, m, model, mirrored};
            if (!m->Blends()) {
                opaque_.push_back(draw);
                continue;
            }
            if (!depthKnown) {
                depth = Vector3::Dot(mr->WorldBounds().center - camPos, camForward);
                depthKnown = true;
            }
            blended_.push_back({BlendKind::Mesh, 0, depth, draw, nullptr, nullptr});
        }
    }
    for (const SpriteRenderer* sr : world.FindComponents<SpriteRenderer>())
        if (sr->IsActiveAndEnabled() && sr->color.a > 0.0f)
            blended_.push_back({BlendKind::Sprite,
                                sr->sortingOrder,
                                Vector3::Dot(sr->GetNode().Position() - camPos, camForward),
                                {},
                                sr,
                                nullptr});
    for (const ParticleSystem* ps : world.FindComponents<ParticleSystem>())
        if (ps->IsActiveAndEnabled() && ps->ParticleCount() > 0) {
            Vector3 centre;
            for (const auto& p : ps->Particles())
                centre += p.position;
            centre = centre * (1.0f / static_cast<float>(ps->ParticleCount()));
            blended_.push_back({BlendKind::Particles, 0, Vector3::Dot(centre - camPos, camForward), {}, nullptr, ps});
        }

    // A steady scene walks in the same order every frame, so the lists usually come sorted: checking is linear and
    // spares the sort's buffer.
    const auto byBatch = [](const MeshDraw& a, const MeshDraw& b) { return BatchKey(a) < BatchKey(b); };
    if (!std::is_sorted(opaque_.begin(), opaque_.end(), byBatch))
        std::stable_sort(opaque_.begin(), opaque_.end(), byBatch);
    for (std::size_t i = 0; i < opaque_.size();) {
        std::size_t j = i + 1;
        while (j < opaque_.size() && BatchKey(opaque_[j]) == BatchKey(opaque_[i]))
            ++j;
        batches_.push_back({i, j - i});
        i = j;
    }
    const auto backToFront = [](const BlendedItem& a, const BlendedItem& b) {
        if (a.sortingOrder != b.sortingOrder)
            return a.sortingOrder < b.sortingOrder;
        return a.depth > b.depth;
    };
    if (!std::is_sorted(blended_.begin(), blended_.end(), backToFront))
        std::stable_sort(blended_.begin(), blended_.end(), backToFront);
}

} // namespace engine
