/*
 * Keeps a mesh's vertex streams, its one index buffer and the sub-mesh ranges that divide it in
 * step while they are edited, recomputed or merged. The ranges lie back to back in sub-mesh order,
 * and SetTriangles relies on that when it shifts the later ones. The id names the object and the
 * version counts its changes, so a cache needs both. Setters do not refresh derived data: after an
 * edit the caller runs RecalculateNormals, then RecalculateTangents, which reads the normals, and
 * RecalculateBounds.
 */
#include "engine/mesh/Mesh.h"

#include "engine/mesh/SurfaceRecalculation.h"

#include <atomic>
#include <cassert>
#include <cmath>

namespace engine {

std::uint64_t Mesh::NextId() {
    static std::atomic<std::uint64_t> next{1};
    // Atomic, so meshes may be created on several threads at once. Relaxed order is enough because
    // only uniqueness matters, and counting from 1 leaves 0 unused.
    return next.fetch_add(1, std::memory_order_relaxed);
}

Mesh::Mesh() : id_(NextId()) {
    // A new mesh has one empty sub-mesh, so SetTriangles(..., 0) works at once.
    subMeshes_.resize(1);
}

// The copy has a new id, so its version starts again at 0 instead of following the source.
Mesh::Mesh(const Mesh& other)
    : name(other.name), resource(other.resource), id_(NextId()), vertices_(other.vertices_), uv_(other.uv_),
      normals_(other.normals_), tangents_(other.tangents_), indices_(other.indices_), subMeshes_(other.subMeshes_),
      bounds_(other.bounds_) {}

Mesh& Mesh::operator=(const Mesh& other) {
    if (this != &other) {
        name = other.name;
        resource = other.resource;
        vertices_ = other.vertices_;
        uv_ = other.uv_;
        normals_ = other.normals_;
        tangents_ = other.tangents_;
        indices_ = other.indices_;
        subMeshes_ = other.subMeshes_;
        bounds_ = other.bounds_;
        // The id stays with the object; the higher version is what tells a cache that the content
        // was replaced.
        MarkChanged();
    }
    return *this;
}

Mesh::Mesh(Mesh&& other) noexcept
    : name(std::move(other.name)), resource(std::move(other.resource)), id_(other.id_), version_(other.version_),
      vertices_(std::move(other.vertices_)), uv_(std::move(other.uv_)), normals_(std::move(other.normals_)),
      tangents_(std::move(other.tangents_)), indices_(std::move(other.indices_)),
      subMeshes_(std::move(other.subMeshes_)), bounds_(other.bounds_) {
    // The id and version moved along with the content, so a cache built for the source still fits
    // the new object, and the source needs another id.
    other.id_ = NextId();
    // Moved-from vectors are valid but unspecified; Clear empties them and restores the single
    // sub-mesh.
    other.Clear();
}

Mesh& Mesh::operator=(Mesh&& other) noexcept {
    if (this != &other) {
        name = std::move(other.name);
        resource = std::move(other.resource);
        vertices_ = std::move(other.vertices_);
        uv_ = std::move(other.uv_);
        normals_ = std::move(other.normals_);
        tangents_ = std::move(other.tangents_);
        indices_ = std::move(other.indices_);
        subMeshes_ = std::move(other.subMeshes_);
        bounds_ = other.bounds_;
        // Unlike the move constructor, assignment keeps the target's own id and shows the new
        // content by its version.
        MarkChanged();
        other.id_ = NextId();
        other.Clear();
    }
    return *this;
}

void Mesh::SetVertices(std::vector<Vector3> v) {
    // Neither the length against the other streams nor the stored bounds are looked at here.
    vertices_ = std::move(v);
    MarkChanged();
}
void Mesh::SetUv(std::vector<Vector2> v) {
    uv_ = std::move(v);
    MarkChanged();
}
void Mesh::SetNormals(std::vector<Vector3> v) {
    normals_ = std::move(v);
    MarkChanged();
}
void Mesh::SetTangents(std::vector<Vector4> v) {
    tangents_ = std::move(v);
    MarkChanged();
}

// Copies the kept ranges out, then rebuilds the buffer without gaps. Cutting ranges of 6, 3 and 9
// indexes to two leaves 9 indexes with starts 0 and 6.
void Mesh::SetSubMeshCount(int count) {
    assert(count >= 0 && "sub-mesh count must not be negative");
    std::vector<std::vector<int>> keep;
    const int kept = std::min(count, SubMeshCount());
    for (int i = 0; i < kept; ++i) {
        const auto& d = subMeshes_[static_cast<size_t>(i)];
        keep.emplace_back(indices_.begin() + d.indexStart, indices_.begin() + d.indexStart + d.indexCount);
    }
    std::vector<int> bases;
    for (int i = 0; i < kept; ++i)
        bases.push_back(subMeshes_[static_cast<size_t>(i)].baseVertex);
    indices_.clear();
    // Fresh descriptors also drop the sub-mesh bounds, which stay at their default until
    // RecalculateBounds.
    subMeshes_.assign(static_cast<size_t>(count), SubMeshDescriptor{});
    for (int i = 0; i < kept; ++i) {
        auto& d = subMeshes_[static_cast<size_t>(i)];
        d.indexStart = static_cast<int>(indices_.size());
        d.indexCount = static_cast<int>(keep[static_cast<size_t>(i)].size());
        d.baseVertex = bases[static_cast<size_t>(i)];
        indices_.insert(indices_.end(), keep[static_cast<size_t>(i)].begin(), keep[static_cast<size_t>(i)].end());
    }
    // Empty new ranges start at the end of the buffer, so that SetTriangles later inserts them in
    // order.
    for (int i = kept; i < count; ++i)
        subMeshes_[static_cast<size_t>(i)].indexStart = static_cast<int>(indices_.size());
    MarkChanged();
}

const SubMeshDescriptor& Mesh::GetSubMesh(int index) const {
    // The assert is gone in builds with NDEBUG, so callers must pass a valid index themselves.
    assert(index >= 0 && index < SubMeshCount() && "sub-mesh index out of range");
    return subMeshes_[static_cast<size_t>(index)];
}

void Mesh::SetTriangles(const std::vector<int>& triangles, int subMesh) {
    assert(subMesh >= 0 && subMesh < SubMeshCount() && "sub-mesh index out of range");
    auto& d = subMeshes_[static_cast<size_t>(subMesh)];
    // Must be taken before indexCount is overwritten. Replacing 6 indexes by 9 gives +3, and each
    // later range then starts 3 further on.
    const int delta = static_cast<int>(triangles.size()) - d.indexCount;
    indices_.erase(indices_.begin() + d.indexStart, indices_.begin() + d.indexStart + d.indexCount);
    indices_.insert(indices_.begin() + d.indexStart, triangles.begin(), triangles.end());
    d.indexCount = static_cast<int>(triangles.size());
    // The incoming indexes count from the mesh's first vertex, so an older offset must not be
    // added to them.
    d.baseVertex = 0;
    for (size_t i = static_cast<size_t>(subMesh) + 1; i < subMeshes_.size(); ++i)
        subMeshes_[i].indexStart += delta;
    MarkChanged();
}

std::vector<int> Mesh::GetTriangles(int subMesh) const {
    const auto& d = GetSubMesh(subMesh);
    // Returns a copy, so applying the base vertex leaves the stored indexes alone.
    std::vector<int> out(indices_.begin() + d.indexStart, indices_.begin() + d.indexStart + d.indexCount);
    if (d.baseVertex != 0)
        for (int& i : out)
            i += d.baseVertex;
    return out;
}

std::vector<int> Mesh::GetAllTriangles() const {
    std::vector<int> out;
    out.reserve(indices_.size());
    for (int s = 0; s < SubMeshCount(); ++s) {
        const auto part = GetTriangles(s);
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

void Mesh::RecalculateNormals() {
    // One zero entry per vertex to sum into; the old normals are replaced only when the new ones
    // are finished.
    std::vector<Vector3> n(vertices_.size());
    const auto all = GetAllTriangles();
    SurfaceRecalculation::AddFaceNormals(vertices_, all, 0, all.size() / 3, n);
    SurfaceRecalculation::Normalize(n, 0, n.size());
    normals_ = std::move(n);
    MarkChanged();
}

namespace {

/// Running extremes that start beyond every finite value. `p < mn ? p : mn` is false for a not-a-number `p`, so
/// one is ignored, as std::fmin does, and the comparison compiles to the vector min and max instructions.
struct Extent {
    float mn[3] = {INFINITY, INFINITY, INFINITY};
    float mx[3] = {-INFINITY, -INFINITY, -INFINITY};

    void Grow(const Vector3& p) {
        const float c[3] = {p.x, p.y, p.z};
        for (int k = 0; k < 3; ++k) {
            mn[k] = c[k] < mn[k] ? c[k] : mn[k];
            mx[k] = c[k] > mx[k] ? c[k] : mx[k];
        }
    }
    void Merge(const Extent& o) {
        for (int k = 0; k < 3; ++k) {
            mn[k] = o.mn[k] < mn[k] ? o.mn[k] : mn[k];
            mx[k] = o.mx[k] > mx[k] ? o.mx[k] : mx[k];
        }
    }
    /// An axis on which every vertex was not a number stays not a number, as the fmin chain leaves it.
    Bounds ToBounds() const {
        float lo[3], hi[3];
        for (int k = 0; k < 3; ++k) {
            // Only an axis that took in no number still has its minimum above its maximum, as the
            // starting infinities do.
            const bool none = mn[k] > mx[k];
            lo[k] = none ? NAN : mn[k];
            hi[k] = none ? NAN : mx[k];
        }
        return Bounds::FromMinMax({lo[0], lo[1], lo[2]}, {hi[0], hi[1], hi[2]});
    }
};

/// The extremes of all of `v`: four independent extents, so the loop carries no chain from one vertex to the next.
Extent ExtentOf(const std::vector<Vector3>& v) {
    constexpr size_t kLanes = 4;
    Extent lanes[kLanes];
    // Rounds down to a multiple of four: with 10 vertices the lanes take 8 and the last two go to
    // lane 0.
    const size_t whole = v.size() / kLanes * kLanes;
    for (size_t i = 0; i < whole; i += kLanes)
        for (size_t l = 0; l < kLanes; ++l)
            lanes[l].Grow(v[i + l]);
    for (size_t i = whole; i < v.size(); ++i)
        lanes[0].Grow(v[i]);
    for (size_t l = 1; l < kLanes; ++l)
        lanes[0].Merge(lanes[l]);
    return lanes[0];
}

} // namespace

void Mesh::RecalculateBounds() {
    // A not-a-number component is ignored, as Vector3::Min / Max do; an infinite vertex stays infinite.
    bounds_ = vertices_.empty() ? Bounds{} : ExtentOf(vertices_).ToBounds();
    // With one sub-mesh its bounds cover all vertices, even those no index uses; with several,
    // only the vertices each range refers to count.
    if (subMeshes_.size() == 1) {
        // This runs on every slice piece and every dent: one range needs no second pass over the indexes.
        subMeshes_[0].bounds = bounds_;
    } else {
        for (auto& d : subMeshes_) {
            Extent e;
            bool any = false;
            for (int k = d.indexStart; k < d.indexStart + d.indexCount; ++k) {
                // A negative sum turns into a huge size_t, so the single comparison below rejects
                // indexes off either end.
                const auto i = static_cast<size_t>(indices_[static_cast<size_t>(k)] + d.baseVertex);
                if (i < vertices_.size()) {
                    e.Grow(vertices_[i]);
                    any = true;
                }
            }
            // A range without a usable vertex gets default bounds instead of not-a-number ones.
            d.bounds = any ? e.ToBounds() : Bounds{};
        }
    }
    MarkChanged();
}

void Mesh::RecalculateTangents() {
    const size_t count = vertices_.size();
    std::vector<Vector3> tan(count), bitan(count);
    const auto all = GetAllTriangles();
    // With fewer uvs than vertices the gradients stay zero, and FinishTangents has only the
    // normals to work from.
    if (uv_.size() >= count)
        SurfaceRecalculation::AddUvGradients(vertices_, all, uv_, 0, all.size() / 3, tan, bitan);
    std::vector<Vector4> out(count);
    SurfaceRecalculation::FinishTangents(normals_, tan, bitan, 0, count, out);
    tangents_ = std::move(out);
    MarkChanged();
}

// The name, resource and id are kept, and the version goes on counting, so a cache sees the
// emptying as one more change.
void Mesh::Clear() {
    vertices_.clear();
    uv_.clear();
    normals_.clear();
    tangents_.clear();
    indices_.clear();
    subMeshes_.assign(1, SubMeshDescriptor{});
    bounds_ = Bounds{};
    MarkChanged();
}

// Gathers everything in local arrays before touching this mesh, so this mesh may itself be among
// the instances. All vertices of an instance are copied, though only one of its sub-meshes
// supplies triangles.
void Mesh::CombineMeshes(const std::vector<CombineInstance>& instances, bool mergeSubMeshes) {
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<Vector4> tg;
    std::vector<std::vector<int>> ranges(mergeSubMeshes ? 1 : instances.size());
    bool allUv = true, allNormals = true, allTangents = true;
    for (size_t k = 0; k < instances.size(); ++k) {
        const auto& inst = instances[k];
        // A null mesh adds nothing, but without merging its empty range remains, so sub-mesh k
        // still belongs to instance k.
        if (!inst.mesh)
            continue;
        const Mesh& m = *inst.mesh;
        // Indexes must shift by the vertices already gathered: after a mesh of 24, index 5 becomes
        // 29.
        const int base = static_cast<int>(v.size());
        // The inverse transpose keeps normals perpendicular under uneven scale: doubling x turns
        // (1, 1, 0) into (0.5, 1, 0) before normalising.
        const Matrix4x4 normalMatrix = inst.transform.Inverse().Transpose();
        for (const auto& p : m.vertices_)
            v.push_back(inst.transform.MultiplyPoint3x4(p));
        // A stream survives only if each mesh has it in full; a partial one would pair values with
        // the wrong vertices.
        allUv = allUv && m.uv_.size() == m.vertices_.size();
        allNormals = allNormals && m.normals_.size() == m.vertices_.size();
        allTangents = allTangents && m.tangents_.size() == m.vertices_.size();
        for (const auto& q : m.uv_)
            uv.push_back(q);
        for (const auto& q : m.normals_)
            n.push_back(normalMatrix.MultiplyVector(q).Normalized());
        for (const auto& q : m.tangents_)
            tg.push_back(Vector4{inst.transform.MultiplyVector(q.Xyz()).Normalized(), q.w});
        // An invalid sub-mesh index drops the triangles only; the vertices are already in, and
        // base counts them for later instances.
        if (inst.subMeshIndex < 0 || inst.subMeshIndex >= m.SubMeshCount())
            continue;
        auto& dst = ranges[mergeSubMeshes ? 0 : k];
        for (int i : m.GetTriangles(inst.subMeshIndex))
            dst.push_back(i + base);
    }
    Clear();
    vertices_ = std::move(v);
    if (allUv)
        uv_ = std::move(uv);
    if (allNormals)
        normals_ = std::move(n);
    if (allTangents)
        tangents_ = std::move(tg);
    // The ranges must exist before SetTriangles can fill them.
    SetSubMeshCount(static_cast<int>(ranges.size()));
    for (size_t s = 0; s < ranges.size(); ++s)
        SetTriangles(ranges[s], static_cast<int>(s));
    // Normals and tangents were transformed above, so only the bounds need computing anew.
    RecalculateBounds();
}

} // namespace engine
