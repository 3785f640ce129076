#include "deform/MeshDeformer.h"

#include "deform/ChunkSetUp.h"
#include "engine/audio/Sounds.h"
#include "engine/mesh/SurfaceRecalculation.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <mutex>
#include <optional>
#include <span>
#include <utility>

namespace MeshDeformer {

using engine::Bounds;
using engine::Handle;
using engine::Mesh;
using engine::Node;
using engine::Vector3;

namespace {

/// Triangles or vertices of a rewrite between two looks at the clock: well under a millisecond of work.
constexpr std::size_t kRewriteSliceUnits = 16384;

/// Appends up to `count` more elements of `from` to `to`; true once `to` holds all of them. A source that shrank
/// meanwhile starts the copy again.
template <class T>
bool CopySlice(std::span<const T> from, std::vector<T>& to, std::size_t count) {
    if (to.size() > from.size())
        to.clear();
    if (to.empty())
        to.reserve(from.size());
    const std::size_t end = std::min(from.size(), to.size() + count);
    to.insert(to.end(), from.begin() + static_cast<std::ptrdiff_t>(to.size()),
              from.begin() + static_cast<std::ptrdiff_t>(end));
    return to.size() == from.size();
}

} // namespace

struct MeshDeformer::Shared {
    mutable std::mutex mutex;
    std::shared_ptr<const ChunkList> chunks = std::make_shared<const ChunkList>();
    std::uint64_t chunkListsPublished = 0;
    /// The newest bake request; a bake made for an older one is dropped.
    std::uint64_t bakeSerial = 0;
    std::uint64_t bakeMeshId = 0;
    bool bakeConvex = false;
    /// A bake worker is at work and will take up a newer request before it ends.
    bool bakerActive = false;
    /// The last finished bake; handed to the collider together with the flag.
    std::shared_ptr<const engine::BakedMesh> bake;
    std::atomic<bool> colliderBaked{false};
};

struct MeshDeformer::Rewrite {
    enum class Stage { CopyIndices, CopyUv, Surface, CopyForBake, Ready };

    std::uint64_t serial = 0;
    Stage stage = Stage::CopyIndices;
    std::vector<Vector3> positions;
    /// The index list the mesh will hold, and where each sub-mesh's range ends in it.
    std::vector<int> indices;
    std::vector<std::size_t> rangeEnds;
    std::vector<engine::Vector2> uv;
    std::optional<engine::SurfaceRecalculation> surface;
    /// Copies for the bake, made ahead so that the frame that hands the rewrite over stays short.
    bool forBake = false;
    std::vector<Vector3> bakeVertices;
    std::vector<int> bakeIndices;
};

/// Ends a dent's bookkeeping when its routine is cut short (its node deactivated), so that the ignore entry is
/// emptied and the count of running dents stays true. Reaches the component through a handle: a routine outlives
/// its freed owner.
class MeshDeformer::DentEnd {
public:
    DentEnd(MeshDeformer& owner, int ignoreIndex) : owner_(owner), ignoreIndex_(ignoreIndex) {}
    DentEnd(const DentEnd&) = delete;
    DentEnd& operator=(const DentEnd&) = delete;
    ~DentEnd() {
        MeshDeformer* d = owner_.Get();
        if (done_ || !d || d->IsDestroyed())
            return;
        d->rewritePending_ = d->rewritePending_ || changedMesh;
        Finish(*d);
    }

    void Finish(MeshDeformer& d) {
        done_ = true;
        if (ignoreIndex_ >= 0 && static_cast<std::size_t>(ignoreIndex_) < d.tempIgnoreObjects.size())
            d.tempIgnoreObjects[static_cast<std::size_t>(ignoreIndex_)].Reset();
        --d.activeDeformations;
    }

    bool changedMesh = false;

private:
    Handle<MeshDeformer> owner_;
    int ignoreIndex_;
    bool done_ = false;
};

MeshDeformer::MeshDeformer() : shared_(std::make_shared<Shared>()) {}

MeshDeformer::~MeshDeformer() {
    {
        std::lock_guard lock(shared_->mutex);
        chunkThread_.RequestStop();
        colliderThread_.RequestStop();
        for (DeformWorker& w : retired_)
            w.RequestStop();
    }
    chunkThread_.Join();
    colliderThread_.Join();
    retired_.clear();
    if (publishedMeshId_ != 0)
        engine::PhysicsWorld::ForgetMesh(publishedMeshId_);
}

void MeshDeformer::OnDestroy() {
    // The threads end early and are joined when the component is freed.
    std::lock_guard lock(shared_->mutex);
    chunkThread_.RequestStop();
    colliderThread_.RequestStop();
}

std::shared_ptr<const ChunkList> MeshDeformer::Chunks() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->chunks;
}

std::uint64_t MeshDeformer::ChunkListsPublished() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->chunkListsPublished;
}

bool MeshDeformer::ColliderBaked() const {
    return shared_->colliderBaked.load(std::memory_order_acquire);
}

bool MeshDeformer::WorkersBusy() const {
    return chunkThread_.Running() || colliderThread_.Running();
}

void MeshDeformer::WaitForWorkers() {
    chunkThread_.Join();
    colliderThread_.Join();
}

void MeshDeformer::Start() {
    if (!meshToDeform)
        meshToDeform = GetComponent<engine::MeshFilter>();
    engine::MeshFilter* filter = meshToDeform.Get();
    if (!filter)
        return;
    // Read the shared mesh before asking for the holder's own copy, which replaces it.
    sourceMesh = filter->sharedMesh;
    Mesh& own = filter->GetMesh();
    deformMesh_ = filter->sharedMesh;
    vertices = own.Vertices();
    triangles = own.GetAllTriangles();
    subMeshes.clear();
    for (int i = 0; i < own.SubMeshCount(); ++i)
        subMeshes.push_back(own.GetSubMesh(i));
    setUp_ = true;
    BeginChunkSetUp();
    if (useCollisions && !meshColliderToUpdate)
        meshColliderToUpdate = GetComponent<engine::MeshCollider>();
}

void MeshDeformer::Update() {
    JoinFinished();
    if (rewritePending_) {
        rewritePending_ = false;
        UpdateMesh();
    }
    HandBakeToCollider();
    FreeRetiredBakes();
    if (activeDeformations <= 0) {
        activeDeformations = 0;
        if (!tempIgnoreObjects.empty())
            tempIgnoreObjects.clear();
    }
}

void MeshDeformer::HandBakeToCollider() {
    if (!shared_->colliderBaked.load(std::memory_order_acquire))
        return;
    engine::MeshCollider* collider = meshColliderToUpdate.GetAlive();
    if (!collider)
        return; // The flag stays set until a collider is there to take the mesh.
    std::shared_ptr<const engine::BakedMesh> bake;
    {
        std::lock_guard lock(shared_->mutex);
        bake = std::move(shared_->bake);
        shared_->colliderBaked.store(false, std::memory_order_release);
    }
    if (std::shared_ptr<Mesh> mesh = deformMesh_.lock()) {
        if (collider->Baked())
            retiredBakes_.push_back(collider->Baked());
        collider->SetBaked(std::move(mesh), std::move(bake));
    }
}

void MeshDeformer::FreeRetiredBakes() {
    // The physics module lets go of a bake at its next step; until then it is not the last holder's to free.
    auto last = std::make_shared<std::vector<std::shared_ptr<const engine::BakedMesh>>>();
    std::erase_if(retiredBakes_, [&](std::shared_ptr<const engine::BakedMesh>& b) {
        if (b.use_count() != 1)
            return false;
        last->push_back(std::move(b));
        return true;
    });
    if (last->empty())
        return;
    // Every copy of the job shares the one list, so the bakes are freed where it is cleared.
    retired_.push_back(DeformWorker([last](const std::atomic<bool>&) { last->clear(); }));
}

void MeshDeformer::Publish(Shared& shared, ChunkList list, const std::atomic<bool>* stop) {
    auto published = std::make_shared<const ChunkList>(std::move(list));
    {
        std::lock_guard lock(shared.mutex);
        if (stop && stop->load())
            return;
        shared.chunks.swap(published);
        ++shared.chunkListsPublished;
    }
    // `published` now holds the old list, freed here outside the lock.
}

void MeshDeformer::Bake(Shared& shared, const std::atomic<bool>& stop) {
    std::unique_lock lock(shared.mutex);
    for (;;) {
        if (stop.load())
            break;
        const std::uint64_t serial = shared.bakeSerial;
        const std::uint64_t id = shared.bakeMeshId;
        const bool convex = shared.bakeConvex;
        lock.unlock();
        std::shared_ptr<const engine::BakedMesh> bake = engine::PhysicsWorld::BakeMesh(id, convex);
        lock.lock();
        if (stop.load())
            break;
        if (serial != shared.bakeSerial)
            continue; // Superseded while baking: this result is dropped and the newer mesh baked instead.
        shared.bake = std::move(bake);
        shared.colliderBaked.store(true, std::memory_order_release);
        break;
    }
    shared.bakerActive = false;
}

void MeshDeformer::Supersede(DeformWorker& worker) {
    if (!worker.Joinable())
        return;
    {
        std::lock_guard lock(shared_->mutex);
        worker.RequestStop();
    }
    retired_.push_back(std::move(worker));
}

void MeshDeformer::JoinFinished() {
    std::erase_if(retired_, [](const DeformWorker& w) { return !w.Running(); });
    if (chunkThread_.Joinable() && !chunkThread_.Running())
        chunkThread_.Join();
    if (colliderThread_.Joinable() && !colliderThread_.Running())
        colliderThread_.Join();
}

void MeshDeformer::BeginChunkSetUp() {
    std::shared_ptr<Mesh> mesh = deformMesh_.lock();
    const Bounds box = mesh ? mesh->GetBounds() : Bounds{};
    // A set-up from before a switch of useThreading must not publish after this one either.
    Supersede(chunkThread_);
    if (!useThreading) {
        SetUpChunks(box);
        return;
    }
    // The worker reads a snapshot: the main thread goes on moving the working vertices meanwhile.
    const Bounds sourceBounds = sourceMesh ? sourceMesh->GetBounds() : Bounds{};
    chunkThread_ = DeformWorker([shared = shared_, snapshot = vertices, box, sourceBounds, chunking = useChunking,
                                 limit = maxVertsPerChunk](const std::atomic<bool>& stop) {
        if (!chunking) {
            Publish(*shared, SingleChunk(static_cast<int>(snapshot.size()), sourceBounds), &stop);
            return;
        }
        if (std::optional<ChunkList> list = BuildChunks(snapshot, box, limit, &stop))
            Publish(*shared, std::move(*list), &stop);
    });
}

void MeshDeformer::SetUpChunks(Bounds box) {
    if (!useChunking) {
        const Bounds sourceBounds = sourceMesh ? sourceMesh->GetBounds() : Bounds{};
        Publish(*shared_, SingleChunk(static_cast<int>(vertices.size()), sourceBounds), nullptr);
        return;
    }
    if (std::optional<ChunkList> list = BuildChunks(vertices, box, maxVertsPerChunk))
        Publish(*shared_, std::move(*list), nullptr);
}

ChunkList MeshDeformer::SplitChunk(const DeformChunk& chunk) const {
    return ::MeshDeformer::SplitChunk(chunk, vertices, maxVertsPerChunk);
}

Vector3 MeshDeformer::RemapVector(Vector3 value, float fromMin, float fromMax, float toMin, float toMax) {
    const Vector3 n = value.Normalized();
    const Vector3 a = n * fromMin, b = n * fromMax, c = n * toMin, d = n * toMax;
    Vector3 out;
    for (int i = 0; i < 3; ++i) {
        float t = (value[i] - a[i]) / (b[i] - a[i]);
        if (std::isnan(t))
            t = 0.0f;
        out[i] = c[i] + (d[i] - c[i]) * t;
    }
    return out;
}

void MeshDeformer::OnCollisionEnter(const engine::Collision& collision) {
    const Vector3 v = collision.relativeVelocity;
    if (v.Magnitude() < minCollisionVelocity)
        return;
    const Node* other = collision.node.Get();
    auto listed = [&](const std::vector<Handle<Node>>& list) {
        for (const Handle<Node>& entry : list) {
            const Node* n = entry.Get();
            if (!n)
                continue;
            if (n == other)
                return true;
            for (const engine::ContactPoint& p : collision.contacts)
                if (const engine::Collider* c = p.otherCollider.Get(); c && &c->GetNode() == n)
                    return true;
        }
        return false;
    };
    if (listed(ignoreObjects) || listed(tempIgnoreObjects))
        return;
    // Louder the harder the hit; a grazing one at the threshold is still heard.
    engine::Sounds::Play(GetWorld(), engine::Sound::Dent, std::clamp(v.Magnitude() / 12.0f, 0.3f, 1.0f));
    for (const engine::ContactPoint& p : collision.contacts) {
        tempIgnoreObjects.push_back(collision.node);
        DeformAt(p.point, v, static_cast<int>(tempIgnoreObjects.size()) - 1);
    }
}

void MeshDeformer::DeformAt(Vector3 point, Vector3 velocity, int tempIgnoreIndex) {
    const engine::MeshFilter* filter = meshToDeform.Get();
    if (!setUp_ || !filter)
        return;
    const Vector3 clamped = Vector3::ClampMagnitude(velocity, maxCollisionVelocity);
    const Vector3 impact = RemapVector(clamped, 0.0f, maxCollisionVelocity, 0.0f, deformationMagnitudeScale);
    const Node& node = filter->GetNode();
    const Vector3 localImpact = node.InverseTransformVector(impact);
    const Vector3 localPoint = node.InverseTransformPoint(point);
    const float r = localImpact.Magnitude();
    const Bounds impactBox(localPoint, Vector3{2.1f * r, 2.1f * r, 2.1f * r});

    // The routine walks this very list, so its indexes keep their meaning when a newer set-up publishes.
    std::shared_ptr<const ChunkList> list = Chunks();
    std::vector<int> inRange;
    for (std::size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].chunkBounds.Intersects(impactBox))
            inRange.push_back(static_cast<int>(i));
    if (!useChunking && inRange.empty())
        inRange.push_back(0);
    StartRoutine(DeformVertices(std::move(list), std::move(inRange), localPoint, localImpact, tempIgnoreIndex));
}

engine::Routine MeshDeformer::DeformVertices(std::shared_ptr<const ChunkList> chunkList,
                                             std::vector<int> _inRangeChunkIndexes, Vector3 _deformPoint,
                                             Vector3 _relativeVelocity, int _tempIgnoreIndex) {
    ++activeDeformations;
    DentEnd end(*this, _tempIgnoreIndex);
    const engine::Time& time = GetWorld().GetTime();
    double newFrameTime = time.RealtimeSinceStartup() + kSliceSeconds;
    const float r = _relativeVelocity.Magnitude();
    for (int chunkIndex : _inRangeChunkIndexes) {
        if (!chunkList || chunkIndex < 0 || static_cast<std::size_t>(chunkIndex) >= chunkList->size())
            continue;
        const DeformChunk& chunk = (*chunkList)[static_cast<std::size_t>(chunkIndex)];
        for (int vertindex : chunk.vertexIndexes) {
            if (time.RealtimeSinceStartup() >= newFrameTime) {
                co_await engine::NextFrame{};
                // The budget starts when the routine resumes: measured from the pause, a frame longer than the
                // budget would leave one vertex per frame.
                newFrameTime = time.RealtimeSinceStartup() + kSliceSeconds;
            }
            if (vertindex < 0 || static_cast<std::size_t>(vertindex) >= vertices.size())
                continue;
            Vector3& p = vertices[static_cast<std::size_t>(vertindex)];
            const float d = Vector3::Distance(_deformPoint, p);
            if (d < r) {
                p = p + (_relativeVelocity - _relativeVelocity * d / r);
                end.changedMesh = true;
            }
        }
    }
    if (end.changedMesh) {
        // The rewrite of a large mesh takes longer than the budget: it goes on in the frames that follow, and the
        // mesh shows the dent once it is ready.
        std::unique_ptr<Rewrite> rewrite;
        for (;;) {
            if (time.RealtimeSinceStartup() >= newFrameTime) {
                co_await engine::NextFrame{};
                newFrameTime = time.RealtimeSinceStartup() + kSliceSeconds;
            }
            if (!rewrite) {
                rewrite = StartRewrite();
                if (!rewrite)
                    break;
            } else if (rewrite->serial != rewriteSerial_) {
                break;
            } else if (AdvanceRewrite(*rewrite, kRewriteSliceUnits)) {
                // Handing over is the longest single step: it waits for a frame of its own unless half the budget
                // is left.
                if (time.RealtimeSinceStartup() + kSliceSeconds / 2 >= newFrameTime) {
                    co_await engine::NextFrame{};
                    if (rewrite->serial != rewriteSerial_)
                        break;
                }
                FinishRewrite(*rewrite);
                break;
            }
        }
    }
    end.Finish(*this);
}

std::unique_ptr<MeshDeformer::Rewrite> MeshDeformer::StartRewrite() {
    if (deformMesh_.expired())
        return nullptr;
    auto r = std::make_unique<Rewrite>();
    r->serial = ++rewriteSerial_;
    r->positions = vertices;
    // Sub-mesh i takes the next indexCount entries of the working list, as far as the list goes.
    std::size_t offset = 0;
    for (const engine::SubMeshDescriptor& d : subMeshes) {
        offset = std::min(offset + static_cast<std::size_t>(std::max(d.indexCount, 0)), triangles.size());
        r->rangeEnds.push_back(offset);
    }
    r->forBake = meshColliderToUpdate.GetAlive() != nullptr;
    return r;
}

bool MeshDeformer::AdvanceRewrite(Rewrite& r, std::size_t units) {
    using Stage = Rewrite::Stage;
    // Copying is far cheaper per element than the surface's work, but its fresh pages still cost: a few per slice.
    const std::size_t elements = units > kRewriteSliceUnits ? units : kRewriteSliceUnits * 4;
    switch (r.stage) {
    case Stage::CopyIndices: {
        const std::size_t used = r.rangeEnds.empty() ? 0 : r.rangeEnds.back();
        if (CopySlice(std::span<const int>(triangles).first(std::min(used, triangles.size())), r.indices, elements))
            r.stage = Stage::CopyUv;
        return false;
    }
    case Stage::CopyUv: {
        std::shared_ptr<Mesh> mesh = deformMesh_.lock();
        if (mesh && !CopySlice(std::span<const engine::Vector2>(mesh->Uv()), r.uv, elements))
            return false;
        r.surface.emplace(r.positions, r.indices, r.uv);
        r.stage = Stage::Surface;
        return false;
    }
    case Stage::Surface:
        if (r.surface->Advance(units))
            r.stage = r.forBake ? Stage::CopyForBake : Stage::Ready;
        return r.stage == Stage::Ready;
    case Stage::CopyForBake:
        if (CopySlice(std::span<const Vector3>(r.positions), r.bakeVertices, elements) &&
            CopySlice(std::span<const int>(r.indices), r.bakeIndices, elements))
            r.stage = Stage::Ready;
        return r.stage == Stage::Ready;
    case Stage::Ready:
        return true;
    }
    return true;
}

void MeshDeformer::FinishRewrite(Rewrite& r) {
    std::shared_ptr<Mesh> mesh = deformMesh_.lock();
    if (!mesh)
        return;
    mesh->SetVertices(std::move(r.positions));
    const auto count = static_cast<int>(r.rangeEnds.size());
    if (mesh->SubMeshCount() != count)
        mesh->SetSubMeshCount(count);
    std::size_t offset = 0;
    for (int i = 0; i < count; ++i) {
        // The working list may have shrunk while the copy was under way.
        const std::size_t end = std::min(r.rangeEnds[static_cast<std::size_t>(i)], r.indices.size());
        const auto first = r.indices.begin() + static_cast<std::ptrdiff_t>(offset);
        const auto last = r.indices.begin() + static_cast<std::ptrdiff_t>(end);
        // A dent moves vertices only, so the ranges are usually as they were: comparing is cheaper than a copy.
        const engine::SubMeshDescriptor& d = mesh->GetSubMesh(i);
        const auto held = mesh->RawIndices().begin() + d.indexStart;
        const bool same = d.baseVertex == 0 && static_cast<std::size_t>(d.indexCount) == end - offset &&
                          std::equal(first, last, held);
        if (!same)
            mesh->SetTriangles(std::vector<int>(first, last), i);
        offset = end;
    }
    mesh->SetNormals(std::move(r.surface->Normals()));
    mesh->RecalculateBounds();
    mesh->SetTangents(std::move(r.surface->Tangents()));
    BeginChunkSetUp();

    engine::MeshCollider* collider = meshColliderToUpdate.GetAlive();
    if (!collider)
        return;
    const std::uint64_t id = mesh->Id();
    const bool isConvex = collider->Convex();
    // The bake reads this copy, never the mesh itself, which the main thread goes on rewriting.
    if (r.forBake)
        engine::PhysicsWorld::PublishMesh(*mesh, std::move(r.bakeVertices), std::move(r.bakeIndices));
    else
        engine::PhysicsWorld::PublishMesh(*mesh);
    publishedMeshId_ = id;
    if (!useThreading) {
        BakeCollider(id, isConvex);
        return;
    }
    {
        std::lock_guard lock(shared_->mutex);
        ++shared_->bakeSerial;
        shared_->bakeMeshId = id;
        shared_->bakeConvex = isConvex;
        // A bake still at work drops its result and bakes this request next: one bake thread per mesh at most.
        if (shared_->bakerActive && colliderThread_.Running())
            return;
        shared_->bakerActive = true;
    }
    colliderThread_ = DeformWorker([shared = shared_](const std::atomic<bool>& stop) { Bake(*shared, stop); });
}

void MeshDeformer::UpdateMesh() {
    std::unique_ptr<Rewrite> rewrite = StartRewrite();
    if (!rewrite)
        return;
    while (!AdvanceRewrite(*rewrite, std::numeric_limits<std::size_t>::max())) {
    }
    FinishRewrite(*rewrite);
}

void MeshDeformer::BakeCollider(std::uint64_t id, bool isConvex) {
    std::uint64_t serial = 0;
    {
        std::lock_guard lock(shared_->mutex);
        serial = ++shared_->bakeSerial;
        shared_->bakeMeshId = id;
        shared_->bakeConvex = isConvex;
    }
    std::shared_ptr<const engine::BakedMesh> bake = engine::PhysicsWorld::BakeMesh(id, isConvex);
    std::lock_guard lock(shared_->mutex);
    if (serial != shared_->bakeSerial)
        return;
    shared_->bake = std::move(bake);
    shared_->colliderBaked.store(true, std::memory_order_release);
}

} // namespace MeshDeformer
