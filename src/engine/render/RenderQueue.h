#pragma once

#include "engine/math/Matrix4x4.h"

#include <cstddef>
#include <vector>

namespace engine {

class Camera;
class Mesh;
class MeshRenderer;
class ParticleSystem;
class SpriteRenderer;
class World;
struct Material;

/// What one camera draws in a frame, described without GL: opaque meshes grouped into instanced batches, then the
/// blended items back to front. The GL backend draws it as it stands. Pointers are valid until the frame ends.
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
    };

    /// Describes `camera`'s frame of `world`, reusing the lists of the previous one.
    void Build(World& world, const Camera& camera);

    /// The opaque draws, in batch order.
    const std::vector<MeshDraw>& Opaque() const { return opaque_; }
    const std::vector<OpaqueBatch>& Batches() const { return batches_; }
    /// In drawing order: by sorting order, then far to near; equal ones keep the scene's order.
    const std::vector<BlendedItem>& Blended() const { return blended_; }

private:
    std::vector<MeshDraw> opaque_;
    std::vector<OpaqueBatch> batches_;
    std::vector<BlendedItem> blended_;
};

} // namespace engine
