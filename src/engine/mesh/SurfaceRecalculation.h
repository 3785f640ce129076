#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

#include <cstddef>
#include <span>
#include <vector>

namespace engine {

/// Normals and then tangents of a mesh's arrays, computed a slice at a time so that a large mesh's rewrite can be
/// spread over frames. The results are those of Mesh::RecalculateNormals followed by Mesh::RecalculateTangents on
/// the same arrays, bit for bit: the mesh runs the same steps in one go.
class SurfaceRecalculation {
public:
    /// `indices` are all triangles, base vertices applied; `uv` may be shorter than `vertices` (no uv gradient).
    /// Nothing is copied: the arrays must stay as they are until the work is done.
    SurfaceRecalculation(std::span<const Vector3> vertices, std::span<const int> indices, std::span<const Vector2> uv);

    /// Does about `units` of work (a triangle or a vertex each); true once normals and tangents are complete.
    bool Advance(std::size_t units);
    bool Done() const { return phase_ == Phase::Done; }
    /// The unit normals, once the normals are complete (they are before the tangents).
    std::vector<Vector3>& Normals() { return normals_; }
    std::vector<Vector4>& Tangents() { return tangents_; }

    /// The steps, for Mesh's own one-go routines. Triangles [begin, end) add their area-weighted face normal into
    /// `sums`; vertices [begin, end) are normalised; and likewise for the uv gradients and their tangents.
    static void AddFaceNormals(std::span<const Vector3> vertices, std::span<const int> indices, std::size_t begin,
                               std::size_t end, std::vector<Vector3>& sums);
    static void Normalize(std::vector<Vector3>& sums, std::size_t begin, std::size_t end);
    static void AddUvGradients(std::span<const Vector3> vertices, std::span<const int> indices,
                               std::span<const Vector2> uv, std::size_t begin, std::size_t end,
                               std::vector<Vector3>& tan, std::vector<Vector3>& bitan);
    static void FinishTangents(std::span<const Vector3> normals, const std::vector<Vector3>& tan,
                               const std::vector<Vector3>& bitan, std::size_t begin, std::size_t end,
                               std::vector<Vector4>& out);

private:
    // Large arrays are also filled a slice at a time: touching fresh pages is a cost of its own.
    enum class Phase { ClearNormals, FaceNormals, Normalize, ClearGradients, UvGradients, Tangents, Done };

    std::span<const Vector3> vertices_;
    std::span<const int> indices_;
    std::span<const Vector2> uv_;
    Phase phase_ = Phase::ClearNormals;
    /// Next triangle or vertex of the current phase.
    std::size_t next_ = 0;
    std::vector<Vector3> normals_;
    std::vector<Vector3> tan_, bitan_;
    std::vector<Vector4> tangents_;
};

} // namespace engine
