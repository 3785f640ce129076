#pragma once

#include "deform/DeformChunk.h"
#include "deform/DeformWorker.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"
#include "engine/mesh/Mesh.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Routine.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace MeshDeformer {

/// Lets a mesh dent where other bodies strike it. The node's mesh holder gets its own copy of the mesh, which is
/// dented and drawn while the shared mesh stays untouched; the vertices are grouped into chunks so that a dent
/// visits only the vertices near the impact. Chunk set-up and the collider bake run on worker threads when
/// `useThreading` is set; their results reach the main thread through a list swapped under a lock and an atomic
/// flag. At most one worker of each kind publishes: a newer chunk set-up stops a running one, and a bake still at
/// work drops its result and bakes the newer mesh instead.
class MeshDeformer final : public engine::Component {
public:
    MeshDeformer();
    ~MeshDeformer() override;

    /// The mesh to dent; the holder on this node when empty at set-up.
    engine::Handle<engine::MeshFilter> meshToDeform;
    /// Take this node's mesh collider at set-up when `meshColliderToUpdate` is empty.
    bool useCollisions = true;
    /// Kept with the settings; the collider is refreshed whenever one is set, whatever this says.
    bool updateMeshCollider = true;
    /// Receives the dented mesh once its collision data is baked.
    engine::Handle<engine::MeshCollider> meshColliderToUpdate;
    /// Contacts with these nodes never dent.
    std::vector<engine::Handle<engine::Node>> ignoreObjects;
    /// Nodes whose dents are running, one entry per contact point; an ended dent empties its entry. Not level data.
    std::vector<engine::Handle<engine::Node>> tempIgnoreObjects;
    bool useChunking = true;
    /// A chunk with more vertices than this is split.
    std::int32_t maxVertsPerChunk = 100;
    /// Slowest relative speed that dents, metres per second.
    float minCollisionVelocity = 3.0f;
    /// Relative speed at which a dent reaches full size, metres per second.
    float maxCollisionVelocity = 30.0f;
    /// Length of the impact vector at full speed, in world units.
    float deformationMagnitudeScale = 1.0f;
    /// Run chunk set-up and collider bakes on worker threads.
    bool useThreading = true;

    /// The holder's shared mesh as set-up found it (the asset).
    std::shared_ptr<const engine::Mesh> sourceMesh;
    /// Working copy of the vertex positions in the mesh's local space; dents move these.
    std::vector<engine::Vector3> vertices;
    /// Working copy of every sub-mesh's indexes, in sub-mesh order, base vertices applied.
    std::vector<int> triangles;
    /// One descriptor per sub-mesh of the mesh at set-up.
    std::vector<engine::SubMeshDescriptor> subMeshes;
    /// Dent routines running.
    int activeDeformations = 0;

    /// The holder's own copy of the mesh, which is drawn and dented; empty before set-up or once it is gone.
    std::shared_ptr<engine::Mesh> DeformMesh() const { return deformMesh_.lock(); }
    /// The current chunk list (never null; empty until the first set-up publishes).
    std::shared_ptr<const ChunkList> Chunks() const;
    /// How many chunk lists have been published so far.
    std::uint64_t ChunkListsPublished() const;
    /// Set when a collider bake has finished; cleared when the collider takes the mesh.
    bool ColliderBaked() const;
    /// Whether a chunk set-up or a collider bake is still at work.
    bool WorkersBusy() const;
    /// Blocks until the current workers are done (tests, tools). Never while workers are held.
    void WaitForWorkers();

    /// Starts a fresh chunk set-up from the current vertex positions, on a worker when `useThreading` is set.
    /// A set-up still running is superseded and publishes nothing.
    void BeginChunkSetUp();
    /// Builds and publishes a chunk list for `box` on the calling thread.
    void SetUpChunks(engine::Bounds box);
    /// The split of one chunk over `vertices` with this component's limit.
    ChunkList SplitChunk(const DeformChunk& chunk) const;

    /// Starts one dent at a world point with a world relative velocity; `tempIgnoreIndex` is the dent's entry in
    /// `tempIgnoreObjects` (any other value when it has none).
    void DeformAt(engine::Vector3 point, engine::Vector3 velocity, int tempIgnoreIndex);
    /// Maps `value` along its own direction from [fromMin, fromMax] to [toMin, toMax].
    static engine::Vector3 RemapVector(engine::Vector3 value, float fromMin, float fromMax, float toMin, float toMax);
    /// One dent: moves the vertices of the listed chunks of `chunkList` that lie within the impact's length of
    /// the point, at most 1/120 s of real time per frame; ends by rewriting the mesh if it moved any vertex.
    engine::Routine DeformVertices(std::shared_ptr<const ChunkList> chunkList, std::vector<int> _inRangeChunkIndexes,
                                   engine::Vector3 _deformPoint, engine::Vector3 _relativeVelocity,
                                   int _tempIgnoreIndex);
    /// Writes the working data into the mesh, recomputes normals, bounds and tangents, starts a chunk set-up and,
    /// with a collider, a bake. A dent's routine does the same spread over frames within its budget.
    void UpdateMesh();
    /// Bakes the collision data of the mesh published under `id` on the calling thread, then sets the baked flag.
    void BakeCollider(std::uint64_t id, bool isConvex);

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnDestroy() override;

    /// Real time one dent routine may work per frame, in seconds.
    static constexpr double kSliceSeconds = 1.0 / 120.0;

private:
    /// A mesh rewrite in progress: the positions it writes and what is computed from them.
    struct Rewrite;
    /// Starts a rewrite of the current working data; null when the mesh is gone. Supersedes rewrites at work.
    std::unique_ptr<Rewrite> StartRewrite();
    /// Does about `units` of the rewrite's work (a triangle, a vertex or a copy each); true once it is ready.
    bool AdvanceRewrite(Rewrite& rewrite, std::size_t units);
    /// Hands the ready rewrite to the mesh, then starts the chunk set-up and the bake.
    void FinishRewrite(Rewrite& rewrite);

    /// What workers and the main thread share; workers touch nothing else, so they never reach engine objects.
    struct Shared;
    class DentEnd;

    static void Publish(Shared& shared, ChunkList list, const std::atomic<bool>* stop);
    /// Bakes the newest request, again while newer ones arrive, and publishes the bake that is still current.
    static void Bake(Shared& shared, const std::atomic<bool>& stop);
    /// Stops a worker so that it publishes nothing, and keeps it until its thread ends.
    void Supersede(DeformWorker& worker);
    void JoinFinished();
    void HandBakeToCollider();
    /// Lets go, on a worker, of the bakes the collider gave up once nothing else holds them.
    void FreeRetiredBakes();

    std::shared_ptr<Shared> shared_;
    std::weak_ptr<engine::Mesh> deformMesh_;
    DeformWorker chunkThread_;
    DeformWorker colliderThread_;
    /// Superseded workers, joined once they end.
    std::vector<DeformWorker> retired_;
    /// Bakes the collider gave up; freeing a large mesh's tree takes milliseconds, so a worker does it.
    std::vector<std::shared_ptr<const engine::BakedMesh>> retiredBakes_;
    /// The newest rewrite started; an older one still at work is dropped, as the newer shows its moves too.
    std::uint64_t rewriteSerial_ = 0;
    /// Identifier under which the mesh was published for bakes, 0 when never.
    std::uint64_t publishedMeshId_ = 0;
    bool setUp_ = false;
    /// A dent cut short (its node was deactivated) moved vertices that the mesh does not show yet.
    bool rewritePending_ = false;
};

} // namespace MeshDeformer
