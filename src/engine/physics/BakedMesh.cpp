#include "engine/physics/BakedMesh.h"

#include "engine/mesh/Mesh.h"
#include "engine/physics/BakedMeshData.h"
#include "engine/physics/PhysicsWorld.h"

#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>

namespace engine {

static_assert(sizeof(Vector3) == 3 * sizeof(btScalar), "the triangle tree reads Vector3 arrays in place");

namespace {

// A hull of more input points than this is computed from one point per cell of a grid over their bounds. The hull
// computation grows quickly with its input (about 17 ms for the 5,000 points of half a 20,000-triangle sphere) and
// a hull of thousands of points also makes every contact test slow, while the grid keeps the shape within a small
// part of a cell: about 0.5 % of the radius for a sphere.
constexpr size_t kExactHullPoints = 512;
constexpr int kHullGridCells = 12;

/// The points a large hull is computed from: in each occupied cell the point that reaches farthest out along the
/// direction from the bounds' centre to the cell's centre (the first of equals), in the order of the input. Every
/// point kept lies on the mesh, so flat sides stay flat and a corner, the farthest point of its cell, is kept.
std::vector<Vector3> HullCandidates(const std::vector<Vector3>& points) {
    Vector3 mn = points[0], mx = points[0];
    for (const Vector3& p : points) {
        mn = Vector3::Min(mn, p);
        mx = Vector3::Max(mx, p);
    }
    const Vector3 centre = (mn + mx) * 0.5f, size = mx - mn;
    constexpr int n = kHullGridCells;
    const auto cellOf = [](float v, float lo, float extent) {
        if (!(extent > 0.0f))
            return 0;
        return std::clamp(static_cast<int>((v - lo) / extent * static_cast<float>(n)), 0, n - 1);
    };
    // Outward directions in units of the bounds, so that a long flat box is treated like a cube.
    const auto outward = [&](int cx, int cy, int cz) {
        const auto axis = [](int c) { return (static_cast<float>(c) + 0.5f) / static_cast<float>(n) - 0.5f; };
        const Vector3 d{axis(cx), axis(cy), axis(cz)};
        return Vector3{size.x > 0.0f ? d.x / size.x : 0.0f, size.y > 0.0f ? d.y / size.y : 0.0f,
                       size.z > 0.0f ? d.z / size.z : 0.0f};
    };
    std::vector<int> best(static_cast<size_t>(n * n * n), -1);
    std::vector<float> reach(best.size(), 0.0f);
    for (size_t i = 0; i < points.size(); ++i) {
        const Vector3& p = points[i];
        const int cx = cellOf(p.x, mn.x, size.x), cy = cellOf(p.y, mn.y, size.y), cz = cellOf(p.z, mn.z, size.z);
        const auto cell = static_cast<size_t>((cx * n + cy) * n + cz);
        const float r = Vector3::Dot(p - centre, outward(cx, cy, cz));
        if (best[cell] < 0 || r > reach[cell]) {
            reach[cell] = r;
            best[cell] = static_cast<int>(i);
        }
    }
    std::vector<int> kept;
    for (int index : best)
        if (index >= 0)
            kept.push_back(index);
    std::sort(kept.begin(), kept.end());
    std::vector<Vector3> out;
    out.reserve(kept.size());
    for (int index : kept)
        out.push_back(points[static_cast<size_t>(index)]);
    return out;
}

std::vector<Vector3> ComputeHull(const std::vector<Vector3>& all) {
    std::vector<Vector3> out;
    if (all.empty())
        return out;
    std::vector<Vector3> reduced;
    if (all.size() > kExactHullPoints)
        reduced = HullCandidates(all);
    const std::vector<Vector3>& points = reduced.empty() ? all : reduced;
    btConvexHullComputer computer;
    computer.compute(&points[0].x, static_cast<int>(sizeof(Vector3)), static_cast<int>(points.size()), 0.0f, 0.0f);
    out.reserve(static_cast<size_t>(computer.vertices.size()));
    for (int i = 0; i < computer.vertices.size(); ++i) {
        const btVector3& v = computer.vertices[i];
        out.push_back({v.x(), v.y(), v.z()});
    }
    if (out.empty())
        out.push_back(points[0]); // All points equal: the hull is that point.
    return out;
}

/// Finished bakes by mesh identifier, version and kind, so that a collider handed a mesh finds a worker's bake.
/// Published arrays by mesh identifier, for bakes by identifier.
class BakeRegistry {
public:
    static BakeRegistry& Get() {
        static BakeRegistry registry;
        return registry;
    }

    void Remember(const std::shared_ptr<const BakedMesh>& baked) {
        std::lock_guard lock(mutex_);
        bakes_[{baked->MeshId(), baked->MeshVersion(), baked->Convex()}] = baked;
        if (bakes_.size() > sweepAt_) {
            std::erase_if(bakes_, [](const auto& entry) { return entry.second.expired(); });
            sweepAt_ = std::max<size_t>(64, bakes_.size() * 2);
        }
    }
    std::shared_ptr<const BakedMesh> Find(std::uint64_t id, std::uint64_t version, bool convex) {
        std::lock_guard lock(mutex_);
        const auto it = bakes_.find({id, version, convex});
        return it == bakes_.end() ? nullptr : it->second.lock();
    }
    void Publish(std::shared_ptr<const MeshArrays> arrays) {
        std::lock_guard lock(mutex_);
        published_[arrays->meshId] = std::move(arrays);
    }
    void Forget(std::uint64_t id) {
        std::lock_guard lock(mutex_);
        published_.erase(id);
    }
    std::shared_ptr<const MeshArrays> Published(std::uint64_t id) {
        std::lock_guard lock(mutex_);
        const auto it = published_.find(id);
        return it == published_.end() ? nullptr : it->second;
    }

private:
    std::mutex mutex_;
    std::map<std::tuple<std::uint64_t, std::uint64_t, bool>, std::weak_ptr<const BakedMesh>> bakes_;
    size_t sweepAt_ = 64;
    std::map<std::uint64_t, std::shared_ptr<const MeshArrays>> published_;
};

std::shared_ptr<MeshArrays> Snapshot(const Mesh& mesh) {
    auto arrays = std::make_shared<MeshArrays>();
    arrays->meshId = mesh.Id();
    arrays->meshVersion = mesh.Version();
    arrays->vertices = mesh.Vertices();
    arrays->indices = mesh.GetAllTriangles();
    return arrays;
}

/// Equal bit for bit, so that positions that are not numbers compare equal to themselves.
template <class T>
[[maybe_unused]] bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

/// Refuses what would crash or poison the tree: no triangle, an index out of range, a non-finite position.
bool Bakeable(const MeshArrays& a) {
    if (a.indices.size() < 3 || a.vertices.empty())
        return false;
    const int count = static_cast<int>(a.vertices.size());
    for (int i : a.indices)
        if (i < 0 || i >= count)
            return false;
    for (const Vector3& v : a.vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return false;
    return true;
}

std::shared_ptr<const BakedMesh> Bake(std::shared_ptr<const MeshArrays> arrays, bool convex) {
    if (!arrays || !Bakeable(*arrays))
        return nullptr;
    auto data = std::make_unique<BakedMesh::Data>();
    data->convex = convex;
    Bounds bounds(arrays->vertices[0], Vector3{});
    for (const Vector3& v : arrays->vertices)
        bounds.Encapsulate(v);
    data->bounds = bounds;
    if (convex) {
        data->hull = ComputeHull(arrays->vertices);
        std::call_once(data->hullOnce, [] {}); // Ready: Hull() must not compute it again.
    } else {
        btIndexedMesh part;
        part.m_numTriangles = static_cast<int>(arrays->indices.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(arrays->indices.data());
        part.m_triangleIndexStride = static_cast<int>(3 * sizeof(int));
        part.m_numVertices = static_cast<int>(arrays->vertices.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(&arrays->vertices[0].x);
        part.m_vertexStride = static_cast<int>(sizeof(Vector3));
        part.m_indexType = PHY_INTEGER;
        part.m_vertexType = PHY_FLOAT;
        data->triangles = std::make_unique<btTriangleIndexVertexArray>();
        data->triangles->addIndexedMesh(part, PHY_INTEGER);
        data->tree = std::make_unique<btBvhTriangleMeshShape>(data->triangles.get(), true, true);
    }
    data->arrays = std::move(arrays);
    std::shared_ptr<const BakedMesh> baked(new BakedMesh(std::move(data)));
    BakeRegistry::Get().Remember(baked);
    return baked;
}

} // namespace

const std::vector<Vector3>& BakedMesh::Data::Hull() const {
    std::call_once(hullOnce, [this] { hull = ComputeHull(arrays->vertices); });
    return hull;
}

BakedMesh::BakedMesh(std::unique_ptr<Data> data) : data_(std::move(data)) {}
BakedMesh::~BakedMesh() = default;

std::uint64_t BakedMesh::MeshId() const {
    return data_->arrays->meshId;
}
std::uint64_t BakedMesh::MeshVersion() const {
    return data_->arrays->meshVersion;
}
bool BakedMesh::Convex() const {
    return data_->convex;
}
int BakedMesh::TriangleCount() const {
    return static_cast<int>(data_->arrays->indices.size() / 3);
}
Bounds BakedMesh::LocalBounds() const {
    return data_->bounds;
}

// The bake entry points of PhysicsWorld live here, next to the data they make.

std::shared_ptr<const BakedMesh> PhysicsWorld::BakeMesh(const Mesh& mesh, bool convex) {
    return Bake(Snapshot(mesh), convex);
}

void PhysicsWorld::PublishMesh(const Mesh& mesh) {
    BakeRegistry::Get().Publish(Snapshot(mesh));
}

void PhysicsWorld::PublishMesh(const Mesh& mesh, std::vector<Vector3> vertices, std::vector<int> indices) {
    assert(SameBits(vertices, mesh.Vertices()) && SameBits(indices, mesh.GetAllTriangles()) &&
           "published arrays differ from the mesh");
    auto arrays = std::make_shared<MeshArrays>();
    arrays->meshId = mesh.Id();
    arrays->meshVersion = mesh.Version();
    arrays->vertices = std::move(vertices);
    arrays->indices = std::move(indices);
    BakeRegistry::Get().Publish(std::move(arrays));
}

void PhysicsWorld::ForgetMesh(std::uint64_t meshId) {
    BakeRegistry::Get().Forget(meshId);
}

std::shared_ptr<const BakedMesh> PhysicsWorld::BakeMesh(std::uint64_t meshId, bool convex) {
    return Bake(BakeRegistry::Get().Published(meshId), convex);
}

std::shared_ptr<const BakedMesh> PhysicsWorld::FindBakedMesh(std::uint64_t meshId, std::uint64_t meshVersion,
                                                             bool convex) {
    return BakeRegistry::Get().Find(meshId, meshVersion, convex);
}

} // namespace engine
