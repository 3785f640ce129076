/*
 * Computes vertex normals and then tangents as a resumable state machine. Advance walks the phases
 * in order, and next_ remembers how far the current one got, so work can stop in mid-phase and
 * continue on the next call. Face normals are summed per vertex before they are normalised, and
 * tangents need both the finished normals and the summed uv gradients, so the phases cannot be
 * reordered. The static steps hold no state of their own and work on whatever range and arrays
 * they are given.
 */
#include "engine/mesh/SurfaceRecalculation.h"

#include <algorithm>
#include <cmath>

namespace engine {

SurfaceRecalculation::SurfaceRecalculation(std::span<const Vector3> vertices, std::span<const int> indices,
                                           std::span<const Vector2> uv)
    : vertices_(vertices), indices_(indices), uv_(uv) {}

bool SurfaceRecalculation::Advance(std::size_t units) {
    const std::size_t triangles = indices_.size() / 3;
    const std::size_t count = vertices_.size();
    while (units > 0 && phase_ != Phase::Done) {
        const std::size_t total = phase_ == Phase::FaceNormals || phase_ == Phase::UvGradients ? triangles : count;
        const std::size_t end = std::min(total, next_ + units);
        switch (phase_) {
        case Phase::ClearNormals:
            // Reserving the full count first keeps the later slices' resize calls from
            // reallocating and moving what is already filled.
            normals_.reserve(count);
            normals_.resize(end);
            break;
        case Phase::FaceNormals:
            AddFaceNormals(vertices_, indices_, next_, end, normals_);
            break;
        case Phase::Normalize:
            Normalize(normals_, next_, end);
            break;
        case Phase::ClearGradients:
            tan_.reserve(count);
            bitan_.reserve(count);
            tan_.resize(end);
            bitan_.resize(end);
            break;
        case Phase::UvGradients:
            // With too few uvs the gradients stay zero, and FinishTangents then picks a fallback
            // direction for every vertex.
            if (uv_.size() >= count)
                AddUvGradients(vertices_, indices_, uv_, next_, end, tan_, bitan_);
            break;
        case Phase::Tangents:
            tangents_.reserve(count);
            tangents_.resize(end);
            FinishTangents(normals_, tan_, bitan_, next_, end, tangents_);
            break;
        case Phase::Done:
            break;
        }
        // A step costs at least one unit, even in a phase with nothing to do. With 30 vertices and
        // 100 units, the first pass ends at 30 and leaves 70 for the face normals.
        units -= std::min(units, std::max<std::size_t>(end - next_, 1));
        next_ = end;
        if (next_ >= total) {
            next_ = 0;
            // Relies on the enumerators standing in execution order with Done last.
            phase_ = static_cast<Phase>(static_cast<int>(phase_) + 1);
        }
    }
    if (phase_ == Phase::Done && tan_.capacity() > 0) {
        tan_ = {};
        bitan_ = {};
    }
    return phase_ == Phase::Done;
}

void SurfaceRecalculation::AddFaceNormals(std::span<const Vector3> vertices, std::span<const int> indices,
                                          std::size_t begin, std::size_t end, std::vector<Vector3>& sums) {
    const std::size_t n = sums.size();
    for (std::size_t t = 3 * begin; t < 3 * end && t + 2 < indices.size(); t += 3) {
        const auto a = static_cast<std::size_t>(indices[t]), b = static_cast<std::size_t>(indices[t + 1]),
                   c = static_cast<std::size_t>(indices[t + 2]);
        // A negative index becomes a huge size_t in the cast, so this one comparison rejects it
        // too. `vertices` must be at least as long as `sums`.
        if (a >= n || b >= n || c >= n)
            continue;
        // Left unnormalised on purpose: its length is twice the triangle's area, which gives the
        // weighting. Edges (0,0,1) and (1,0,0) yield (0,1,0), length 1 for an area of 0.5.
        const Vector3 face = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        sums[a] += face;
        sums[b] += face;
        sums[c] += face;
    }
}

void SurfaceRecalculation::Normalize(std::vector<Vector3>& sums, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end && i < sums.size(); ++i)
        sums[i] = sums[i].Normalized();
}

void SurfaceRecalculation::AddUvGradients(std::span<const Vector3> vertices, std::span<const int> indices,
                                          std::span<const Vector2> uv, std::size_t begin, std::size_t end,
                                          std::vector<Vector3>& tan, std::vector<Vector3>& bitan) {
    // Indices are checked against the vertices alone, so `uv`, `tan` and `bitan` must be at least
    // as long.
    const std::size_t count = vertices.size();
    for (std::size_t t = 3 * begin; t < 3 * end && t + 2 < indices.size(); t += 3) {
        const auto a = static_cast<std::size_t>(indices[t]), b = static_cast<std::size_t>(indices[t + 1]),
                   c = static_cast<std::size_t>(indices[t + 2]);
        if (a >= count || b >= count || c >= count)
            continue;
        const Vector3 e1 = vertices[b] - vertices[a], e2 = vertices[c] - vertices[a];
        const Vector2 d1 = uv[b] - uv[a], d2 = uv[c] - uv[a];
        const float det = d1.x * d2.y - d2.x * d1.y;
        // A triangle with no area in uv space has no gradient, and dividing by its determinant
        // would flood the sums with huge or infinite values.
        if (std::fabs(det) < 1e-12f)
            continue;
        const float r = 1.0f / det;
        // Solves the two edge equations for the change in position per unit of u and of v. With d1
        // = (2,0) and d2 = (0,1), det is 2, so sdir is e1 / 2 and tdir is e2.
        const Vector3 sdir = (e1 * d2.y - e2 * d1.y) * r;
        const Vector3 tdir = (e2 * d1.x - e1 * d2.x) * r;
        for (std::size_t i : {a, b, c}) {
            tan[i] += sdir;
            bitan[i] += tdir;
        }
    }
}

void SurfaceRecalculation::FinishTangents(std::span<const Vector3> normals, const std::vector<Vector3>& tan,
                                          const std::vector<Vector3>& bitan, std::size_t begin, std::size_t end,
                                          std::vector<Vector4>& out) {
    for (std::size_t i = begin; i < end && i < out.size(); ++i) {
        const Vector3 n = i < normals.size() ? normals[i] : Vector3::Up();
        // Removes the part of the gradient along the normal, leaving a tangent perpendicular to
        // it.
        Vector3 t = (tan[i] - n * Vector3::Dot(n, tan[i])).Normalized();
        if (t.SqrMagnitude() == 0.0f) {
            // No usable uv gradient: any direction in the tangent plane keeps shading stable.
            t = Vector3::Cross(n, std::fabs(n.y) < 0.99f ? Vector3::Up() : Vector3::Forward()).Normalized();
        }
        // w records handedness: -1 where the uvs are mirrored, so that Cross(n, t) * w points
        // along the v gradient. A zero bitangent sum gives +1.
        const float w = Vector3::Dot(Vector3::Cross(n, t), bitan[i]) < 0.0f ? -1.0f : 1.0f;
        out[i] = Vector4{t, w};
    }
}

} // namespace engine
