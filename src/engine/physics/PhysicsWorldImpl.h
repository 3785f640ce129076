#pragma once

// Module-private: the simulation's records and the Impl behind PhysicsWorld, shared by the physics module's sources
// (PhysicsWorld.cpp: the world's lifetime and public calls; PhysicsWorldBuild.cpp: bodies, shapes and collision
// objects; PhysicsWorldSync.cpp: poses between nodes and bodies; PhysicsWorldEvents.cpp: triggers and contacts;
// PhysicsWorldQueries.cpp: ray, sphere and box queries).

#include "engine/physics/BulletConversions.h"
#include "engine/physics/Collision.h"
#include "engine/physics/KeySet.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Handle.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace detail {

// Collision filter groups. Statics meet only dynamic bodies and the triggers of bodies; kinematic bodies meet neither
// statics nor one another; a trigger without a body meets only bodies and their triggers. Queries use the dynamic
// group, which every mask contains.
constexpr int kDynamicGroup = 1;
constexpr int kStaticGroup = 2;
constexpr int kKinematicGroup = 4;
constexpr int kBodyTriggerGroup = 64;
constexpr int kStaticTriggerGroup = 128;
constexpr int kSolidGroups = kDynamicGroup | kStaticGroup | kKinematicGroup;
constexpr int kTriggerGroups = kBodyTriggerGroup | kStaticTriggerGroup;
constexpr int kDynamicMask = kSolidGroups | kTriggerGroups;
constexpr int kStaticMask = kDynamicGroup | kBodyTriggerGroup;
constexpr int kKinematicMask = kDynamicGroup | kTriggerGroups;
constexpr int kBodyTriggerMask = kSolidGroups | kTriggerGroups;
constexpr int kStaticTriggerMask = kDynamicGroup | kKinematicGroup | kBodyTriggerGroup;
constexpr float kMinExtent = 1e-4f;

/// The first shape up the wrapper chain that stands for a collider (their user index is the slot + 1).
int ColliderIndexOf(const btCollisionObjectWrapper* w);

/// Runs inside the simulation for every contact point of a compound body: records which child collider each side
/// of the point belongs to, in the point's index fields (only read, never used by Bullet for these shapes).
bool StampColliderIndexes(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                          const btCollisionObjectWrapper* w1, int, int);

/// Drives a kinematic body: Bullet reads the target at the start of each step and derives the body's velocity.
struct KinematicMotion final : btMotionState {
    btTransform target = btTransform::getIdentity();
    void getWorldTransform(btTransform& t) const override { t = target; }
    void setWorldTransform(const btTransform&) override {}
};

/// Keeps a body's own colliders and triggers from meeting one another.
struct SameBodyFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const int b0 = o0->getUserIndex2();
        return b0 <= 0 || b0 != o1->getUserIndex2();
    }
};

struct ColliderEntry {
    Handle<Collider> collider;
    /// Fresh each time the collider enters the simulation; keys the overlap and contact sets.
    std::uint32_t serial = 0;
    bool dead = false;
    bool queued = false;
    bool shapeDirty = true;
    bool trigger = false;
    /// Body slot, or -1 when static.
    int owner = -1;
    /// Keeps a mesh's triangle tree alive while `shape` refers to it (declared first, so it goes last).
    std::shared_ptr<const BakedMesh> baked;
    std::unique_ptr<btCollisionShape> shape;
    /// The collision object of a static collider or of a trigger; null for a body's solid collider.
    std::unique_ptr<btCollisionObject> object;
    /// Position in Impl::objectSlots while `object` exists.
    int objectIndex = -1;
    /// Pose relative to the owner body's node (position and rotation only).
    btTransform local = btTransform::getIdentity();
    Vector3 builtScale;
    float volume = 0.0f;
    /// Radius of a sphere that fits inside, for continuous collision of fast bodies.
    float innerRadius = 0.0f;
};

struct BodyEntry {
    Handle<RigidBody> body;
    bool dead = false;
    bool queued = false;
    /// Just registered: the colliders below its node must look for their owner again.
    bool fresh = true;
    bool rebuild = true;
    bool kinematic = false;
    // The body refers to the compound and the motion state, so it is declared after them.
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<KinematicMotion> motion;
    std::unique_ptr<btRigidBody> rb;
    /// The simulated frame (centre of mass) relative to the node's frame.
    btTransform com = btTransform::getIdentity();
    std::vector<int> solids;
    std::vector<int> triggers;
    /// Some collider in the lists sits on another node than the body's: its moves must be watched.
    bool childColliders = false;
    btVector3 preStepVelocity{0, 0, 0};
    bool activeBeforeStep = false;
    /// Steps a kinematic body has not been moved, to put it to sleep (Bullet never does for kinematic bodies).
    int stillSteps = 0;
    bool hasMoveTarget = false;
    /// Node pose a kinematic body is moving to during the next step.
    btTransform moveTarget = btTransform::getIdentity();
};

struct TriggerEvent {
    std::uint64_t key;
    int slot[2];
    std::uint32_t serial[2];
};

struct ContactData {
    btVector3 onA, onB, normalOnB;
    float distance;
};

struct ContactEvent {
    std::uint64_t key;
    /// Side 0 is the manifold's first body.
    int slot[2];
    std::uint32_t serial[2];
    std::vector<ContactData> points;
};

} // namespace detail

struct PhysicsWorld::Impl {
    using BodyEntry = detail::BodyEntry;
    using ColliderEntry = detail::ColliderEntry;
    using ContactEvent = detail::ContactEvent;
    using TriggerEvent = detail::TriggerEvent;

    World& world;
    btVector3 gravity{0.0f, -9.81f, 0.0f};

    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics;
    detail::SameBodyFilter filter;
    bool worldUsed = false;

    std::vector<std::unique_ptr<ColliderEntry>> colliders;
    std::vector<int> freeColliders;
    std::vector<std::unique_ptr<BodyEntry>> bodies;
    std::vector<int> freeBodies;
    std::vector<int> queuedColliders;
    std::vector<int> queuedBodies;
    /// Slots of the colliders that have collision objects of their own (statics and triggers), so that the pose
    /// sync need not visit every body's colliders.
    std::vector<int> objectSlots;
    std::uint32_t nextSerial = 1;
    int liveColliders = 0;
    int liveBodies = 0;
    bool flushing = false;

    detail::KeySet contactsPrev, contactsNow, triggersPrev, triggersNow;
    std::vector<TriggerEvent> triggerEvents;
    std::vector<ContactEvent> contactEvents;

    /// Scratch of OverlapSphere, kept so that repeated queries allocate nothing.
    std::vector<int> overlapIndexes;

    explicit Impl(World& w);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // The Bullet world (PhysicsWorld.cpp).
    void CreateBulletWorld();
    void DestroyBulletWorld();
    /// A world that has been emptied is replaced by a fresh one, so that a scene loaded into it runs exactly as in a
    /// new world (Bullet keeps pools and trees whose state would otherwise carry over).
    void ResetIfEmpty();
    void Step(float dt);

    // Lookups.

    ColliderEntry* ColliderAt(int slot) const {
        return slot >= 0 && slot < static_cast<int>(colliders.size()) ? colliders[static_cast<size_t>(slot)].get()
                                                                      : nullptr;
    }
    BodyEntry* BodyAt(int slot) const {
        return slot >= 0 && slot < static_cast<int>(bodies.size()) ? bodies[static_cast<size_t>(slot)].get() : nullptr;
    }
    BodyEntry* BuiltBody(const RigidBody& b) const {
        BodyEntry* e = BodyAt(b.slot_);
        return e && !e->dead && e->rb ? e : nullptr;
    }

    // Registration and building (PhysicsWorldBuild.cpp).

    void QueueCollider(int slot) {
        ColliderEntry* e = ColliderAt(slot);
        if (e && !e->queued) {
            e->queued = true;
            queuedColliders.push_back(slot);
        }
    }

    void QueueBody(int slot) {
        BodyEntry* e = BodyAt(slot);
        if (e && !e->queued) {
            e->queued = true;
            queuedBodies.push_back(slot);
        }
    }

    int NewColliderSlot();
    int NewBodySlot();
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void AddBody(RigidBody& b);
    void RemoveBody(RigidBody& b);
    // None of the building and tearing down runs inside a Bullet callback.
    void WakeAround(const btVector3& mn, const btVector3& mx);
    void WakeAround(const btCollisionObject& o);
    void TearDownBody(BodyEntry& b);
    void MarkRebuild(int slot);
    void RemoveObject(ColliderEntry& e);
    int ResolveOwner(const Collider& c) const;
    void QueueCollidersBelow(const Node& n);
    std::shared_ptr<const BakedMesh> ObtainBake(const MeshCollider& mc, bool convex);
    void BuildShape(int slot, ColliderEntry& e);
    void BuildObject(int slot, ColliderEntry& e);
    void ApplySettings(BodyEntry& b);
    void BuildBody(int slot, BodyEntry& b);
    void RefreshChildColliders(BodyEntry& b);
    void AttachToOwner(int slot, ColliderEntry& e);
    void DetachFromOwner(int slot, ColliderEntry& e);
    /// Applies every pending addition, removal and change. Safe at any time outside the simulation step.
    void Flush();

    // Poses (PhysicsWorldSync.cpp).
    /// The node pose of a body as the coming step will see it.
    btTransform BodyNodePose(const BodyEntry& b) const;
    /// Teleports what code moved, aims kinematic bodies and carries body triggers along, before a step.
    void SyncTransforms();
    /// Dynamic bodies write their poses; kinematic bodies that were moved carry their nodes along.
    void WriteBack();

    // Triggers and contacts (PhysicsWorldEvents.cpp).
    /// Velocities before the solver acts, for the relative velocity of new contacts. Runs inside the step, after
    /// kinematic bodies took their new targets.
    static void PreTick(btDynamicsWorld* w, btScalar);
    /// The entry if that activation of the collider still takes part and its component is active and enabled.
    ColliderEntry* Live(int slot, std::uint32_t serial) const;
    /// Slot and serial of the collider a contact point belongs to, on one side of a manifold; serial 0 when unknown.
    /// Objects carry both themselves, except compound bodies, whose points carry the child's slot.
    std::pair<int, std::uint32_t> ColliderOf(const btCollisionObject* o, const btManifoldPoint& p, int side) const;
    /// Reads the step's manifolds into trigger enters and new contacts (sets of pairs, compared with the last step's).
    void CollectEvents();
    /// Nodes whose components hear about a collider: its own, and its body's when that is another node.
    int TargetNodes(const ColliderEntry& e, Node* out[2]) const;
    template <class Call>
    void Deliver(int selfSlot, std::uint32_t selfSerial, int otherSlot, std::uint32_t otherSerial, Call call);
    Vector3 PreStepVelocity(const ColliderEntry& e) const;
    Collision MakeCollision(const ContactEvent& ev, int side) const;
    void Dispatch();

    // Queries (PhysicsWorldQueries.cpp).
    void OverlapSphere(Vector3 center, float radius, QueryTriggers triggers, std::vector<Collider*>& out);
    std::vector<Penetration> ComputePenetrations(Vector3 center, Vector3 halfExtents, Quaternion rotation,
                                                 QueryTriggers triggers);
    bool Raycast(const Ray& ray, RaycastHit* hit, float maxDistance, QueryTriggers triggers);
    Bounds ColliderBounds(const Collider& c);
};

} // namespace engine
