#include "engine/render/RenderQueue.h"

#include "engine/mesh/Mesh.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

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

/// True when an ancestor of `node` casts a shadow, which then stands for the node's.
bool CoveredByAncestor(const Node& node) {
    for (const Node* p = node.Parent(); p; p = p->Parent())
        if (const auto* outer = p->GetComponent<BlobShadow>(); outer && outer->IsActiveAndEnabled())
            return true;
    return false;
}

/// The shadow of `s` on its ground, or false when it casts none.
bool GroundShadow(const BlobShadow& s, RenderQueue::ShadowDraw* out) {
    if (!(s.size.x > 0.0f && s.size.y > 0.0f && s.opacity > 0.0f))
        return false;
    const Node& node = s.GetNode();
    const Matrix4x4& m = node.LocalToWorldMatrix();
    const Vector3 above = m.MultiplyPoint3x4(s.center);
    const float height = above.y - s.groundHeight;
    // A caster below its ground (fallen off the edge of the level) has no ground under it to darken.
    if (height < -0.05f)
        return false;
    const float t = s.fadeHeight > 0.0f ? Mathf::Clamp01(height / s.fadeHeight) : 0.0f;
    const float alpha = Mathf::Clamp01(s.opacity) * (1.0f - t);
    if (alpha <= 0.0f)
        return false;
    // The heading comes from the node's forward axis laid flat; a node tipped onto its nose takes its up axis
    // instead, so a tumbling item keeps a footprint rather than collapsing to a line.
    const Vector3 x = m.MultiplyVector(Vector3::Right()), y = m.MultiplyVector(Vector3::Up()),
                  z = m.MultiplyVector(Vector3::Forward());
    Vector3 forward{z.x, 0.0f, z.z};
    if (forward.SqrMagnitude() < 0.1f * z.SqrMagnitude())
        forward = {y.x, 0.0f, y.z};
    forward = forward.SqrMagnitude() > 1e-12f ? forward.Normalized() : Vector3::Forward();
    const float shrink = 1.0f - 0.5f * t;
    out->shadow = &s;
    out->center = {above.x, s.groundHeight + RenderQueue::kShadowLift, above.z};
    out->forward = forward;
    out->right = {forward.z, 0.0f, -forward.x};
    out->halfSize = {0.5f * s.size.x * x.Magnitude() * shrink, 0.5f * s.size.y * z.Magnitude() * shrink};
    out->alpha = alpha;
    return out->halfSize.x > 0.0f && out->halfSize.y > 0.0f;
}

} // namespace

void RenderQueue::Build(World& world, const Camera& camera) {
    const auto BlendedCount = [this] { return static_cast<std::uint32_t>(blended_.size()); };
    opaque_.clear();
    batches_.clear();
    blended_.clear();
    shadows_.clear();
    const Node& cn = camera.GetNode();
    const Vector3 camPos = cn.Position(), camForward = cn.Forward();

    // The world offers each type's list in place: no list of the frame's renderers is built.
    world.FindComponent<MeshRenderer>([&](MeshRenderer& r) {
        MeshRenderer* mr = &r;
        if (!mr->IsActiveAndEnabled())
            return false;
        const auto* filter = mr->GetComponent<MeshFilter>();
        if (!filter || !filter->sharedMesh)
            return false;
        const Mesh& mesh = *filter->sharedMesh;
        const Matrix4x4& model = mr->GetNode().LocalToWorldMatrix();
        const bool mirrored = Determinant3(model) < 0.0f;
        float depth = 0.0f;
        bool depthKnown = false;
        for (int s = 0; s < mesh.SubMeshCount(); ++s) {
            const Material* m = mr->MaterialFor(s);
            if (!m)
                m = &DefaultMaterial();
            const MeshDraw draw{mr, &mesh, s, m, model, mirrored, static_cast<std::uint32_t>(opaque_.size())};
            if (!m->Blends()) {
                opaque_.push_back(draw);
                continue;
            }
            if (!depthKnown) {
                depth = Vector3::Dot(mr->WorldBounds().center - camPos, camForward);
                depthKnown = true;
            }
            blended_.push_back({BlendKind::Mesh, 0, depth, draw, nullptr, nullptr, BlendedCount()});
        }
        return false;
    });
    world.FindComponent<const SpriteRenderer>([&](const SpriteRenderer& sr) {
        if (sr.IsActiveAndEnabled() && sr.color.a > 0.0f)
            blended_.push_back({BlendKind::Sprite,
                                sr.sortingOrder,
                                Vector3::Dot(sr.GetNode().Position() - camPos, camForward),
                                {},
                                &sr,
                                nullptr,
                                BlendedCount()});
        return false;
    });
    world.FindComponent<const ParticleSystem>([&](const ParticleSystem& ps) {
        if (ps.IsActiveAndEnabled() && ps.ParticleCount() > 0) {
            Vector3 centre;
            for (const auto& p : ps.Particles())
                centre += p.position;
            centre = centre * (1.0f / static_cast<float>(ps.ParticleCount()));
            blended_.push_back(
                {BlendKind::Particles, 0, Vector3::Dot(centre - camPos, camForward), {}, nullptr, &ps, BlendedCount()});
        }
        return false;
    });

    world.FindComponent<const BlobShadow>([&](const BlobShadow& s) {
        ShadowDraw draw;
        if (s.IsActiveAndEnabled() && !CoveredByAncestor(s.GetNode()) && GroundShadow(s, &draw))
            shadows_.push_back(draw);
        return false;
    });

    // A steady scene walks in the same order every frame, so the lists usually come sorted: checking is linear and
    // spares the sort. Ties fall back on the walk's order, so an unstable sort keeps scene order and allocates nothing.
    const auto byBatch = [](const MeshDraw& a, const MeshDraw& b) {
        return std::make_pair(BatchKey(a), a.sequence) < std::make_pair(BatchKey(b), b.sequence);
    };
    if (!std::is_sorted(opaque_.begin(), opaque_.end(), byBatch))
        std::sort(opaque_.begin(), opaque_.end(), byBatch);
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
        // A depth that is not a number sorts as nearest: the introsort needs a strict order to stay in bounds.
        const float da = std::isnan(a.depth) ? -INFINITY : a.depth, db = std::isnan(b.depth) ? -INFINITY : b.depth;
        if (da != db)
            return da > db;
        return a.sequence < b.sequence;
    };
    if (!std::is_sorted(blended_.begin(), blended_.end(), backToFront))
        std::sort(blended_.begin(), blended_.end(), backToFront);
}

} // namespace engine
