#pragma once

#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class BlobShadow;
class Camera;
class Mesh;
class MeshRenderer;
class ParticleSystem;
class SpriteRenderer;
class World;
struct Material;

/// What one camera draws in a frame, described without GL: opaque meshes grouped into instanced batches, then the
/// ground shadows, then the blended items back to front. The GL backend draws it as it stands. Pointers are valid
/// until the frame ends.
class RenderQueue {
public:
    struct MeshDraw {
        const MeshRenderer* renderer = nullptr;
        const Mesh* mesh = nullptr;
        int subMesh = 0;
        const Material* material = nullptr;
        Matrix4x4 model;
        /// The model matrix turns space inside out (an odd number of negative scales): its faces wind the other
        /// way round on screen.
        bool mirrored = false;
        /// Place in the walk: ties of the sorts keep scene order without a stable sort's buffer.
        std::uint32_t sequence = 0;
    };
    /// Consecutive opaque draws of one mesh, sub-mesh, texture, lighting mode and winding: one instanced draw.
    struct OpaqueBatch {
        std::size_t first = 0;
        std::size_t count = 0;
    };
    enum class BlendKind { Mesh, Sprite, Particles };
    struct BlendedItem {
        BlendKind kind = BlendKind::Mesh;
        int sortingOrder = 0;
        /// Distance along the camera's forward axis: the mesh's bounds centre, the sprite's node, the particles'
        /// centre.
        float depth = 0.0f;
        MeshDraw mesh;
        const SpriteRenderer* sprite = nullptr;
        const ParticleSystem* particles = nullptr;
        std::uint32_t sequence = 0;
    };

    /// A soft rounded rectangle lying flat on the ground: drawn after the opaque meshes, tested against their depth
    /// and writing none, so that it darkens the ground and never hides what stands on it.
    struct ShadowDraw {
        const BlobShadow* shadow = nullptr;
        /// On the ground, a little above it.
        Vector3 center;
        /// Unit directions on the ground of the shadow's width and length.
        Vector3 right, forward;
        /// Half the width and half the length, metres.
        Vector2 halfSize;
        /// Darkness at the middle, 0..1.
        float alpha = 0.0f;
    };

    /// Shadows lie this far above their ground: painted areas on it (roads, yards), up to this thick, never hide
    /// them.
    static constexpr float kShadowLift = 0.03f;

    /// Describes `camera`'s frame of `world`, reusing the lists of the previous one.
    void Build(World& world, const Camera& camera);

    /// The opaque draws, in batch order.
    const std::vector<MeshDraw>& Opaque() const { return opaque_; }
    const std::vector<OpaqueBatch>& Batches() const { return batches_; }
    /// In drawing order: by sorting order, then far to near; equal ones keep the scene's order.
    const std::vector<BlendedItem>& Blended() const { return blended_; }
    /// In scene order; the backend draws them all at once.
    const std::vector<ShadowDraw>& Shadows() const { return shadows_; }

private:
    std::vector<MeshDraw> opaque_;
    std::vector<OpaqueBatch> batches_;
    std::vector<BlendedItem> blended_;
    std::vector<ShadowDraw> shadows_;
};

} // namespace engine
