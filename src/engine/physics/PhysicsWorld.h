#pragma once

#include "engine/math/Bounds.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"
#include "engine/physics/BakedMesh.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/WorldSystem.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace engine {

class Collider;
class Mesh;
class MeshCollider;
class RigidBody;
class World;

/// Whether a query reports trigger colliders.
enum class QueryTriggers { Ignore, Collide };

/// The rigid-body simulation of one world, created on first use (`world.GetSystem<PhysicsWorld>()`).
///
/// Each fixed step, after every component's FixedUpdate: pending additions, removals and changes are applied; bodies
/// whose nodes were moved by code are teleported; the simulation advances one step; dynamic bodies write their
/// poses to their nodes; then trigger enters and new contacts are dispatched, sorted by the colliders' activation
/// order. Handlers may add, disable or destroy colliders and bodies; that takes effect for the simulation once the
/// dispatch is over, but a collider that is disabled or destroyed gets no further callback, and no callback names
/// it, from that moment on.
///
/// A trigger enter is reported in the first step whose collision test finds the two shapes intersecting (merely
/// touching counts); a contact begins in the first step the solver works on the pair, when the shapes come within
/// Bullet's contact distance (millimetres, less for small shapes), with the velocities from before that step.
/// Both need at least one of the two colliders to belong to a rigid body; a dynamic body is needed for a contact.
/// A collider that is enabled again (or whose node is activated again) starts afresh: an overlap it is already in
/// counts as a new enter.
///
/// Runs are deterministic on one machine: the same scene built in the same order gives bit-identical results.
class PhysicsWorld final : public WorldSystem {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Metres per second squared; (0, -9.81, 0) to start with.
    Vector3 Gravity() const;
    void SetGravity(Vector3 gravity);

    /// The closest surface along the ray within maxDistance (unlimited by default). Triggers are skipped unless
    /// asked for. Returns false and leaves `hit` alone when nothing is hit.
    bool Raycast(const Ray& ray, RaycastHit* hit, float maxDistance = std::numeric_limits<float>::infinity(),
                 QueryTriggers triggers = QueryTriggers::Ignore);
    /// Every collider that overlaps the sphere, triggers included unless told otherwise, in creation order. The
    /// pointers are valid for the current frame.
    std::vector<Collider*> OverlapSphere(Vector3 center, float radius, QueryTriggers triggers = QueryTriggers::Collide);
    /// The same into a list kept by the caller (cleared first), so that a query every step allocates nothing.
    void OverlapSphere(Vector3 center, float radius, std::vector<Collider*>& out,
                       QueryTriggers triggers = QueryTriggers::Collide);

    /// Applies pending changes and teleports bodies and colliders whose nodes moved. Steps do this themselves;
    /// queries apply pending changes but see poses as of the last step unless this is called first.
    void SyncTransforms();

    /// Bakes collision data from a copy of the mesh's vertices and triangles. Safe on any thread as long as nothing
    /// writes the mesh during the call. The result is also remembered for that mesh version, so a MeshCollider given
    /// the mesh later uses it instead of baking again. nullptr for a mesh without triangles or with an index out of
    /// range.
    static std::shared_ptr<const BakedMesh> BakeMesh(const Mesh& mesh, bool convex);
    /// Records a copy of the mesh's current arrays under its identifier (main thread), for BakeMesh by identifier.
    /// The copy is kept until the mesh is published again or forgotten.
    static void PublishMesh(const Mesh& mesh);
    /// As PublishMesh, with copies the caller made beforehand (a large mesh's rewrite spread over frames):
    /// `vertices` equal the mesh's positions and `indices` all its triangles, base vertices applied.
    static void PublishMesh(const Mesh& mesh, std::vector<Vector3> vertices, std::vector<int> indices);
    /// Drops the copy published under that identifier (bakes made from it keep what they need).
    static void ForgetMesh(std::uint64_t meshId);
    /// Bakes the arrays last published for that mesh identifier; safe on any thread while the main thread goes on.
    /// nullptr when nothing was published under the identifier or the mesh has no triangles.
    static std::shared_ptr<const BakedMesh> BakeMesh(std::uint64_t meshId, bool convex);
    /// The remembered bake of that mesh version, or nullptr.
    static std::shared_ptr<const BakedMesh> FindBakedMesh(std::uint64_t meshId, std::uint64_t meshVersion, bool convex);

    /// Simulated bodies, and colliders taking part in the simulation, after pending changes.
    int BodyCount();
    int ColliderCount();

    void FixedStep(float fixedDeltaTime) override;
    void OnComponentDestroyed(Component& component) override;
    void BeforeFree() override;

private:
    friend class Collider;
    friend class MeshCollider;
    friend class RigidBody;

    // Called by the components on the main thread; never during the simulation step itself.
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void ColliderChanged(Collider& collider);
    Bounds ColliderBounds(const Collider& collider);

    void AddBody(RigidBody& body);
    void RemoveBody(RigidBody& body);
    /// Kinematic flag or mass: the body is rebuilt before the next step or query.
    void BodyRebuildNeeded(RigidBody& body);
    /// Gravity, drag, constraints: applied at once.
    void BodySettingsChanged(RigidBody& body);
    Vector3 BodyVelocity(const RigidBody& body, bool angular) const;
    void SetBodyVelocity(RigidBody& body, Vector3 value, bool angular);
    void AddBodyForce(RigidBody& body, Vector3 force);
    bool BodyPose(const RigidBody& body, Vector3* position, Quaternion* rotation) const;
    void MoveBody(RigidBody& body, const Vector3* position, const Quaternion* rotation);
    bool BodySleeping(const RigidBody& body) const;
    void SetBodySleeping(RigidBody& body, bool sleeping);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
