#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/BakedMeshData.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/World.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <utility>

// Mesh baking (PhysicsWorld::BakeMesh and friends) lives in BakedMesh.cpp.

namespace engine {

namespace {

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

constexpr float kFriction = 0.6f;
// Bullet's defaults (0.8 m/s, 1 rad/s) put slowly sliding small items to sleep in mid-motion.
constexpr float kLinearSleepThreshold = 0.1f;
constexpr float kAngularSleepThreshold = 0.2f;
constexpr float kMinExtent = 1e-4f;

btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
Quaternion FromBt(const btQuaternion& q) {
    return Quaternion::Normalize({q.x(), q.y(), q.z(), q.w()});
}
Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
float MinComponent(Vector3 v) {
    return std::min(v.x, std::min(v.y, v.z));
}
float MaxComponent(Vector3 v) {
    return std::max(v.x, std::max(v.y, v.z));
}

btTransform NodePose(const Node& n) {
    return btTransform(ToBt(n.Rotation()), ToBt(n.Position()));
}

/// The collider's own frame in world space: its centre placed by the node's matrix, the node's rotation.
btTransform ColliderPose(const Collider& c) {
    const Node& n = c.GetNode();
    Vector3 center;
    if (const auto* box = dynamic_cast<const BoxCollider*>(&c))
        center = box->Center();
    else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&c))
        center = sphere->Center();
    return btTransform(ToBt(n.Rotation()), ToBt(n.TransformPoint(center)));
}

/// Equal within a millimetre and a fraction of a degree: what float round trips through node matrices leave.
bool SamePose(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-6f &&
           std::fabs(a.getRotation().dot(b.getRotation())) > 1.0f - 1e-6f;
}

/// Marks a node's pose as synchronised. Reading the matrix first leaves the node and its ancestors with fresh caches,
/// so a later move of any ancestor flags the node again.
void ClearChanged(Node& n) {
    n.LocalToWorldMatrix();
    n.hasChanged = false;
}

/// Serial-number pair, order-independent; serials start at 1, so no key is 0.
std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b)
        std::swap(a, b);
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

/// An open-addressing set of non-zero keys, cleared every step without freeing.
class KeySet {
public:
    void Reset(size_t expected) {
        size_t capacity = 64;
        while (capacity < expected * 2 + 16)
            capacity <<= 1;
        if (capacity != slots_.size())
            slots_.assign(capacity, 0);
        else if (count_ > 0)
            std::fill(slots_.begin(), slots_.end(), 0);
        count_ = 0;
    }
    /// True when the key was not there yet.
    bool Insert(std::uint64_t key) {
        if ((count_ + 1) * 2 > slots_.size())
            Grow();
        const size_t mask = slots_.size() - 1;
        for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
            if (slots_[i] == key)
                return false;
            if (slots_[i] == 0) {
                slots_[i] = key;
                ++count_;
                return true;
            }
        }
    }
    bool Contains(std::uint64_t key) const {
        if (slots_.empty())
            return false;
        const size_t mask = slots_.size() - 1;
        for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
            if (slots_[i] == key)
                return true;
            if (slots_[i] == 0)
                return false;
        }
    }
    size_t Size() const { return count_; }
    void Swap(KeySet& other) noexcept {
        slots_.swap(other.slots_);
        std::swap(count_, other.count_);
    }

private:
    static size_t Hash(std::uint64_t k) {
        k ^= k >> 33;
        k *= 0xff51afd7ed558ccdULL;
        k ^= k >> 33;
        return static_cast<size_t>(k);
    }
    void Grow() {
        std::vector<std::uint64_t> old;
        old.swap(slots_);
        slots_.assign(std::max<size_t>(64, old.size() * 2), 0);
        count_ = 0;
        for (std::uint64_t k : old)
            if (k != 0)
                Insert(k);
    }
    std::vector<std::uint64_t> slots_;
    size_t count_ = 0;
};

/// The first shape up the wrapper chain that stands for a collider (their user index is the slot + 1).
int ColliderIndexOf(const btCollisionObjectWrapper* w) {
    for (; w; w = w->m_parent)
        if (w->getCollisionShape() && w->getCollisionShape()->getUserIndex() > 0)
            return w->getCollisionShape()->getUserIndex();
    return 0;
}

/// Runs inside the simulation for every contact point of a compound body: records which child collider each side
/// of the point belongs to, in the point's index fields (only read, never used by Bullet for these shapes).
bool StampColliderIndexes(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                          const btCollisionObjectWrapper* w1, int, int) {
    cp.m_index0 = ColliderIndexOf(w0);
    cp.m_index1 = ColliderIndexOf(w1);
    return false;
}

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

} // namespace

struct PhysicsWorld::Impl {
    World& world;
    btVector3 gravity{0.0f, -9.81f, 0.0f};

    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics;
    SameBodyFilter filter;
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

    KeySet contactsPrev, contactsNow, triggersPrev, triggersNow;
    std::vector<TriggerEvent> triggerEvents;
    std::vector<ContactEvent> contactEvents;

    explicit Impl(World& w) : world(w) {
        static std::once_flag callbackOnce;
        std::call_once(callbackOnce, [] { gContactAddedCallback = &StampColliderIndexes; });
        CreateBulletWorld();
    }

    ~Impl() {
        for (auto& b : bodies)
            if (b && b->rb)
                dynamics->removeRigidBody(b->rb.get());
        for (auto& c : colliders)
            if (c && c->object)
                dynamics->removeCollisionObject(c->object.get());
        bodies.clear();
        colliders.clear();
        DestroyBulletWorld();
    }

    void CreateBulletWorld() {
        config = std::make_unique<btDefaultCollisionConfiguration>();
        dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
        broadphase = std::make_unique<btDbvtBroadphase>();
        solver = std::make_unique<btSequentialImpulseConstraintSolver>();
        dynamics =
            std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
        dynamics->setGravity(gravity);
        // Statics are placed by hand (updateSingleAabb); only active objects need their boxes refreshed each step.
        dynamics->setForceUpdateAllAabbs(false);
        dynamics->getPairCache()->setOverlapFilterCallback(&filter);
        dynamics->setInternalTickCallback(&PreTick, this, true);
        worldUsed = false;
    }

    void DestroyBulletWorld() {
        dynamics.reset();
        solver.reset();
        broadphase.reset();
        dispatcher.reset();
        config.reset();
    }

    /// A world that has been emptied is replaced by a fresh one, so that a scene loaded into it runs exactly as in a
    /// new world (Bullet keeps pools and trees whose state would otherwise carry over).
    void ResetIfEmpty() {
        if (!worldUsed || liveColliders > 0 || liveBodies > 0 || dynamics->getNumCollisionObjects() > 0)
            return;
        DestroyBulletWorld();
        CreateBulletWorld();
        colliders.clear();
        freeColliders.clear();
        objectSlots.clear();
        bodies.clear();
        freeBodies.clear();
        contactsNow.Reset(0);
        triggersNow.Reset(0);
    }

    /// Velocities before the solver acts, for the relative velocity of new contacts. Runs inside the step, after
    /// kinematic bodies took their new targets.
    static void PreTick(btDynamicsWorld* w, btScalar) {
        auto* self = static_cast<Impl*>(w->getWorldUserInfo());
        for (auto& b : self->bodies)
            if (b && b->rb) {
                b->preStepVelocity = b->rb->getLinearVelocity();
                b->activeBeforeStep = b->rb->isActive();
            }
    }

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

    /// The entry if that activation of the collider still takes part and its component is active and enabled.
    ColliderEntry* Live(int slot, std::uint32_t serial) const {
        ColliderEntry* e = ColliderAt(slot);
        if (!e || e->dead || e->serial != serial)
            return nullptr;
        const Collider* c = e->collider.Get();
        return c && c->IsActiveAndEnabled() ? e : nullptr;
    }

    /// Slot and serial of the collider a contact point belongs to, on one side of a manifold; serial 0 when unknown.
    /// Objects carry both themselves, except compound bodies, whose points carry the child's slot.
    std::pair<int, std::uint32_t> ColliderOf(const btCollisionObject* o, const btManifoldPoint& p, int side) const {
        if (o->getCollisionFlags() & btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK) {
            const int slot = (side == 0 ? p.m_index0 : p.m_index1) - 1;
            const ColliderEntry* e = ColliderAt(slot);
            return {slot, e ? e->serial : 0u};
        }
        return {o->getUserIndex() - 1, static_cast<std::uint32_t>(o->getUserIndex3())};
    }

    // Registration.

    int NewColliderSlot() {
        if (!freeColliders.empty()) {
            const int s = freeColliders.back();
            freeColliders.pop_back();
            return s;
        }
        colliders.emplace_back();
        return static_cast<int>(colliders.size()) - 1;
    }

    int NewBodySlot() {
        if (!freeBodies.empty()) {
            const int s = freeBodies.back();
            freeBodies.pop_back();
            return s;
        }
        bodies.emplace_back();
        return static_cast<int>(bodies.size()) - 1;
    }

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

    void AddCollider(Collider& c) {
        if (c.slot_ >= 0)
            return;
        const int slot = NewColliderSlot();
        auto e = std::make_unique<ColliderEntry>();
        e->collider = Handle<Collider>(c);
        e->serial = nextSerial++;
        colliders[static_cast<size_t>(slot)] = std::move(e);
        c.slot_ = slot;
        ++liveColliders;
        worldUsed = true;
        QueueCollider(slot);
    }

    void RemoveCollider(Collider& c) {
        ColliderEntry* e = ColliderAt(c.slot_);
        if (!e)
            return;
        e->dead = true;
        QueueCollider(c.slot_);
        c.slot_ = -1;
        --liveColliders;
    }

    void AddBody(RigidBody& b) {
        if (b.slot_ >= 0)
            return;
        const int slot = NewBodySlot();
        auto e = std::make_unique<BodyEntry>();
        e->body = Handle<RigidBody>(b);
        bodies[static_cast<size_t>(slot)] = std::move(e);
        b.slot_ = slot;
        ++liveBodies;
        worldUsed = true;
        QueueBody(slot);
    }

    void RemoveBody(RigidBody& b) {
        BodyEntry* e = BodyAt(b.slot_);
        if (!e)
            return;
        e->dead = true;
        QueueBody(b.slot_);
        b.slot_ = -1;
        --liveBodies;
    }

    // Building and tearing down Bullet objects. None of this runs inside a Bullet callback.

    void WakeAround(const btVector3& mn, const btVector3& mx) {
        struct Waker : btBroadphaseAabbCallback {
            bool process(const btBroadphaseProxy* p) override {
                auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
                if (auto* rb = btRigidBody::upcast(o); rb && !rb->isStaticOrKinematicObject())
                    rb->activate(true);
                return true;
            }
        } waker;
        const btVector3 pad(0.05f, 0.05f, 0.05f);
        broadphase->aabbTest(mn - pad, mx + pad, waker);
    }

    void WakeAround(const btCollisionObject& o) {
        btVector3 mn, mx;
        o.getCollisionShape()->getAabb(o.getWorldTransform(), mn, mx);
        WakeAround(mn, mx);
    }

    /// The node pose of a body as the coming step will see it.
    btTransform BodyNodePose(const BodyEntry& b) const {
        if (b.kinematic && b.hasMoveTarget)
            return b.moveTarget;
        if (b.kinematic && b.motion)
            return b.motion->target * b.com.inverse();
        return b.rb->getWorldTransform() * b.com.inverse();
    }

    void TearDownBody(BodyEntry& b) {
        if (!b.rb)
            return;
        if (RigidBody* comp = b.body.Get()) {
            if (b.kinematic) {
                // A body made dynamic starts at rest.
                comp->velocity_ = {};
                comp->angularVelocityRadians_ = {};
            } else {
                comp->velocity_ = FromBt(b.rb->getLinearVelocity());
                comp->angularVelocityRadians_ = FromBt(b.rb->getAngularVelocity());
            }
        }
        WakeAround(*b.rb);
        dynamics->removeRigidBody(b.rb.get());
        b.rb.reset();
        b.compound.reset();
        b.motion.reset();
    }

    void MarkRebuild(int slot) {
        BodyEntry* b = BodyAt(slot);
        if (!b)
            return;
        b->rebuild = true;
        TearDownBody(*b); // Before any of its colliders' shapes changes.
        QueueBody(slot);
    }

    void RemoveObject(ColliderEntry& e) {
        if (!e.object)
            return;
        WakeAround(*e.object);
        dynamics->removeCollisionObject(e.object.get());
        e.object.reset();
        const int last = objectSlots.back();
        objectSlots[static_cast<size_t>(e.objectIndex)] = last;
        ColliderAt(last)->objectIndex = e.objectIndex;
        objectSlots.pop_back();
        e.objectIndex = -1;
    }

    int ResolveOwner(const Collider& c) const {
        for (const Node* n = &c.GetNode(); n; n = n->Parent())
            for (const auto& comp : n->Components())
                if (const auto* rb = dynamic_cast<const RigidBody*>(comp.get()); rb && rb->slot_ >= 0)
                    if (const BodyEntry* b = BodyAt(rb->slot_); b && !b->dead)
                        return rb->slot_;
        return -1;
    }

    void QueueCollidersBelow(const Node& n) {
        for (const auto& comp : n.Components())
            if (const auto* c = dynamic_cast<const Collider*>(comp.get()); c && c->slot_ >= 0)
                QueueCollider(c->slot_);
        for (const auto& child : n.Children())
            QueueCollidersBelow(*child);
    }

    std::shared_ptr<const BakedMesh> ObtainBake(const MeshCollider& mc, bool convex) {
        const Mesh& mesh = *mc.GetMesh();
        if (const auto& handed = mc.Baked(); handed && handed->MeshId() == mesh.Id())
            if (handed->Convex() == convex || convex)
                return handed; // A concave bake serves a convex collider through its hull.
        if (auto found = PhysicsWorld::FindBakedMesh(mesh.Id(), mesh.Version(), convex))
            return found;
        if (convex)
            if (auto found = PhysicsWorld::FindBakedMesh(mesh.Id(), mesh.Version(), false))
                return found;
        return PhysicsWorld::BakeMesh(mesh, convex);
    }

    void BuildShape(int slot, ColliderEntry& e) {
        e.shape.reset();
        e.baked.reset();
        e.volume = 0.0f;
        e.innerRadius = 0.0f;
        e.shapeDirty = false;
        Collider* c = e.collider.Get();
        const Node& n = c->GetNode();
        e.builtScale = n.LossyScale();
        const Vector3 scale = Abs(e.builtScale);
        if (const auto* box = dynamic_cast<const BoxCollider*>(c)) {
            const Vector3 h = Vector3::Max(Abs(Vector3::Scale(box->Size(), scale)) * 0.5f,
                                           Vector3{kMinExtent, kMinExtent, kMinExtent});
            auto shape = std::make_unique<btBoxShape>(ToBt(h));
            // The margin lies inside a box; keep it well below the smallest half size for tiny boxes.
            shape->setMargin(std::min(0.04f, 0.2f * MinComponent(h)));
            e.volume = 8.0f * h.x * h.y * h.z;
            e.innerRadius = MinComponent(h);
            e.shape = std::move(shape);
        } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(c)) {
            const float r = std::max(std::fabs(sphere->Radius()) * MaxComponent(scale), kMinExtent);
            e.shape = std::make_unique<btSphereShape>(r);
            e.volume = 4.18879f * r * r * r;
            e.innerRadius = r;
        } else if (const auto* mc = dynamic_cast<const MeshCollider*>(c); mc && mc->GetMesh()) {
            const BodyEntry* owner = BodyAt(e.owner);
            const bool dynamicOwner = owner && owner->body && !owner->body->IsKinematic();
            const bool convex = mc->Convex() || c->IsTrigger() || dynamicOwner;
            e.baked = ObtainBake(*mc, convex);
            if (!e.baked)
                return;
            const Bounds b = e.baked->LocalBounds();
            const Vector3 size =
                Vector3::Max(Vector3::Scale(b.Size(), scale), Vector3{kMinExtent, kMinExtent, kMinExtent});
            e.volume = size.x * size.y * size.z;
            e.innerRadius = 0.25f * MinComponent(size);
            if (convex) {
                const std::vector<Vector3>& hull = e.baked->GetData().Hull();
                auto shape = std::make_unique<btConvexHullShape>(&hull[0].x, static_cast<int>(hull.size()),
                                                                 static_cast<int>(sizeof(Vector3)));
                shape->setLocalScaling(ToBt(Vector3::Max(scale, Vector3{kMinExtent, kMinExtent, kMinExtent})));
                // A hull's margin lies outside its points: keep it small against the hull's size.
                shape->setMargin(std::clamp(0.05f * MinComponent(size), kMinExtent, 0.02f));
                e.shape = std::move(shape);
            } else {
                e.shape = std::make_unique<btScaledBvhTriangleMeshShape>(
                    e.baked->GetData().tree.get(),
                    ToBt(Vector3::Max(scale, Vector3{kMinExtent, kMinExtent, kMinExtent})));
            }
        }
        if (e.shape)
            e.shape->setUserIndex(slot + 1);
    }

    void BuildObject(int slot, ColliderEntry& e) {
        if (!e.shape)
            return;
        auto obj = std::make_unique<btCollisionObject>();
        obj->setCollisionShape(e.shape.get());
        obj->setUserIndex(slot + 1);
        obj->setUserIndex2(e.owner + 1);
        obj->setUserIndex3(static_cast<int>(e.serial));
        obj->setFriction(kFriction);
        const Collider& c = *e.collider.Get();
        const btTransform pose = ColliderPose(c);
        if (const BodyEntry* b = BodyAt(e.owner))
            e.local = NodePose(b->body->GetNode()).inverse() * pose;
        obj->setWorldTransform(pose);
        int group = kStaticGroup, mask = kStaticMask;
        if (e.trigger) {
            obj->setCollisionFlags(obj->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            // Always tested, so that an overlap with a sleeping body stays known.
            obj->setActivationState(DISABLE_DEACTIVATION);
            group = e.owner >= 0 ? kBodyTriggerGroup : kStaticTriggerGroup;
            mask = e.owner >= 0 ? kBodyTriggerMask : kStaticTriggerMask;
        } else {
            obj->setCollisionFlags(obj->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
            // Static objects sleep, so that pairs with sleeping bodies cost nothing.
            obj->setActivationState(ISLAND_SLEEPING);
        }
        dynamics->addCollisionObject(obj.get(), group, mask);
        e.object = std::move(obj);
        e.objectIndex = static_cast<int>(objectSlots.size());
        objectSlots.push_back(slot);
        if (!e.trigger)
            WakeAround(*e.object);
    }

    static float DampingPerSecond(float drag, float dt) {
        // Bullet scales velocity by (1 - d)^dt per step; the engine divides it by (1 + drag · dt).
        if (drag <= 0.0f || dt <= 0.0f)
            return 0.0f;
        const float perStep = 1.0f / (1.0f + drag * dt);
        return std::clamp(1.0f - std::pow(perStep, 1.0f / dt), 0.0f, 1.0f);
    }

    void ApplySettings(BodyEntry& b) {
        const RigidBody& comp = *b.body.Get();
        btRigidBody& rb = *b.rb;
        const RigidbodyConstraints k = comp.Constraints();
        auto axis = [&](RigidbodyConstraints bit) { return HasConstraint(k, bit) ? 0.0f : 1.0f; };
        rb.setLinearFactor({axis(RigidbodyConstraints::FreezePositionX), axis(RigidbodyConstraints::FreezePositionY),
                            axis(RigidbodyConstraints::FreezePositionZ)});
        rb.setAngularFactor({axis(RigidbodyConstraints::FreezeRotationX), axis(RigidbodyConstraints::FreezeRotationY),
                             axis(RigidbodyConstraints::FreezeRotationZ)});
        const float dt = world.GetTime().fixedDeltaTime;
        rb.setDamping(DampingPerSecond(comp.Drag(), dt), DampingPerSecond(comp.AngularDrag(), dt));
        if (comp.UseGravity()) {
            rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            rb.setGravity(gravity);
        } else {
            rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            rb.setGravity({0, 0, 0});
        }
    }

    void BuildBody(int slot, BodyEntry& b) {
        b.rebuild = false;
        RigidBody& comp = *b.body.Get();
        const Node& node = comp.GetNode();
        const btTransform nodePose = NodePose(node);
        const btTransform toNode = nodePose.inverse();

        std::vector<ColliderEntry*> solids;
        for (int s : b.solids) {
            ColliderEntry* e = ColliderAt(s);
            e->local = toNode * ColliderPose(*e->collider.Get());
            if (e->shape)
                solids.push_back(e);
        }

        btCollisionShape* shape = nullptr;
        int singleSlot = 0;
        std::uint32_t singleSerial = 0;
        if (solids.size() == 1) {
            shape = solids[0]->shape.get();
            b.com = solids[0]->local;
            singleSlot = solids[0]->shape->getUserIndex();
            singleSerial = solids[0]->serial;
        } else {
            btVector3 center(0, 0, 0);
            float volume = 0.0f;
            for (const ColliderEntry* e : solids) {
                center += e->local.getOrigin() * e->volume;
                volume += e->volume;
            }
            if (volume > 0.0f)
                center /= volume;
            b.com = btTransform(btQuaternion::getIdentity(), center);
            b.compound = std::make_unique<btCompoundShape>(solids.size() > 4, static_cast<int>(solids.size()));
            const btTransform shift(btQuaternion::getIdentity(), -center);
            for (const ColliderEntry* e : solids)
                b.compound->addChildShape(shift * e->local, e->shape.get());
            shape = b.compound.get();
        }

        b.kinematic = comp.IsKinematic();
        const float mass = b.kinematic ? 0.0f : std::max(comp.Mass(), 1e-6f);
        btVector3 inertia(0, 0, 0);
        if (!b.kinematic) {
            if (solids.empty())
                inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass); // As a 1 m ball, for a body without colliders.
            else
                shape->calculateLocalInertia(mass, inertia);
        }
        const btTransform start = nodePose * b.com;
        if (b.kinematic) {
            b.motion = std::make_unique<KinematicMotion>();
            b.motion->target = start;
        }
        btRigidBody::btRigidBodyConstructionInfo info(mass, b.motion.get(), shape, inertia);
        info.m_startWorldTransform = start;
        info.m_friction = kFriction;
        info.m_linearSleepingThreshold = kLinearSleepThreshold;
        info.m_angularSleepingThreshold = kAngularSleepThreshold;
        b.rb = std::make_unique<btRigidBody>(info);
        btRigidBody& rb = *b.rb;
        rb.setWorldTransform(start);
        rb.setInterpolationWorldTransform(start);
        rb.setUserIndex(singleSlot);
        rb.setUserIndex2(slot + 1);
        rb.setUserIndex3(static_cast<int>(singleSerial));
        int flags = rb.getCollisionFlags();
        if (b.compound)
            flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        if (b.kinematic)
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        rb.setCollisionFlags(flags);
        ApplySettings(b);
        if (!b.kinematic) {
            rb.setLinearVelocity(ToBt(comp.velocity_) * rb.getLinearFactor());
            rb.setAngularVelocity(ToBt(comp.angularVelocityRadians_) * rb.getAngularFactor());
            float inner = 0.0f;
            for (const ColliderEntry* e : solids)
                inner = inner == 0.0f ? e->innerRadius : std::min(inner, e->innerRadius);
            if (inner > 0.0f) {
                // Only a body that moves farther than its own inner radius in one step is swept, so small fast
                // bodies (projectiles) do not pass through thin colliders.
                rb.setCcdMotionThreshold(inner);
                rb.setCcdSweptSphereRadius(0.9f * inner);
            }
        }
        if (b.kinematic)
            dynamics->addRigidBody(&rb, kKinematicGroup, kKinematicMask);
        else
            dynamics->addRigidBody(&rb, kDynamicGroup, kDynamicMask);
        if (!b.kinematic && comp.pendingForce_.SqrMagnitude() > 0.0f)
            rb.applyCentralForce(ToBt(comp.pendingForce_));
        comp.pendingForce_ = {};
        rb.activate(true);
        WakeAround(rb);
    }

    void RefreshChildColliders(BodyEntry& b) {
        b.childColliders = false;
        const Node* n = &b.body->GetNode();
        for (int list = 0; list < 2; ++list)
            for (int s : list == 0 ? b.solids : b.triggers)
                if (const Collider* c = ColliderAt(s)->collider.Get(); c && &c->GetNode() != n)
                    b.childColliders = true;
    }

    void AttachToOwner(int slot, ColliderEntry& e) {
        BodyEntry* b = BodyAt(e.owner);
        e.local = NodePose(b->body->GetNode()).inverse() * ColliderPose(*e.collider);
        auto& list = e.trigger ? b->triggers : b->solids;
        // Keep activation order, so that a compound is built the same way whatever order changes came in.
        const auto at = std::lower_bound(list.begin(), list.end(), slot,
                                         [&](int a, int s) { return ColliderAt(a)->serial < ColliderAt(s)->serial; });
        list.insert(at, slot);
        RefreshChildColliders(*b);
        if (!e.trigger)
            MarkRebuild(e.owner);
    }

    void DetachFromOwner(int slot, ColliderEntry& e) {
        BodyEntry* b = BodyAt(e.owner);
        if (!b)
            return;
        std::erase(b->solids, slot);
        std::erase(b->triggers, slot);
        if (b->body)
            RefreshChildColliders(*b);
        if (!e.trigger)
            MarkRebuild(e.owner);
    }

    /// Applies every pending addition, removal and change. Safe at any time outside the simulation step.
    void Flush() {
        if (flushing || (queuedBodies.empty() && queuedColliders.empty()))
            return;
        flushing = true;

        // Bodies that appeared or went away change the owner of the colliders below them.
        for (size_t i = 0; i < queuedBodies.size(); ++i) {
            BodyEntry* b = BodyAt(queuedBodies[i]);
            if (!b)
                continue;
            if (b->dead) {
                TearDownBody(*b);
                for (int s : b->solids)
                    QueueCollider(s);
                for (int s : b->triggers)
                    QueueCollider(s);
            } else if (b->fresh) {
                b->fresh = false;
                if (const RigidBody* rb = b->body.Get())
                    QueueCollidersBelow(rb->GetNode());
            } else if (b->rebuild) {
                TearDownBody(*b);
                // Mesh colliders change form when the body switches between kinematic and dynamic.
                for (int s : b->solids)
                    if (ColliderEntry* e = ColliderAt(s); e && dynamic_cast<const MeshCollider*>(e->collider.Get())) {
                        e->shapeDirty = true;
                        QueueCollider(s);
                    }
            }
        }

        // Colliders: leave the old owner or object, find the owner, shape, join.
        for (size_t i = 0; i < queuedColliders.size(); ++i) {
            const int slot = queuedColliders[i];
            ColliderEntry* e = ColliderAt(slot);
            if (!e)
                continue;
            e->queued = false;
            if (e->owner >= 0)
                DetachFromOwner(slot, *e);
            RemoveObject(*e);
            const Collider* c = e->collider.Get();
            if (e->dead || !c) {
                e->owner = -1;
                continue;
            }
            const int owner = ResolveOwner(*c);
            const bool trigger = c->IsTrigger();
            if (owner != e->owner || trigger != e->trigger)
                e->shapeDirty = true; // A mesh collider's form depends on both.
            e->owner = owner;
            e->trigger = trigger;
            if (e->shapeDirty || e->builtScale != c->GetNode().LossyScale())
                BuildShape(slot, *e);
            if (e->owner >= 0)
                AttachToOwner(slot, *e);
            if (e->owner < 0 || e->trigger)
                BuildObject(slot, *e);
        }

        // Bodies: free the dead, build the rest.
        for (int slot : queuedBodies) {
            BodyEntry* b = BodyAt(slot);
            if (!b)
                continue;
            b->queued = false;
            if (b->dead) {
                TearDownBody(*b);
                bodies[static_cast<size_t>(slot)].reset();
                freeBodies.push_back(slot);
            } else if (b->rebuild && b->body.Get()) {
                BuildBody(slot, *b);
            }
        }

        // Colliders of this flush are detached from everything by now, so their shapes can go.
        for (int slot : queuedColliders) {
            ColliderEntry* e = ColliderAt(slot);
            if (e && e->dead) {
                colliders[static_cast<size_t>(slot)].reset();
                freeColliders.push_back(slot);
            }
        }
        queuedBodies.clear();
        queuedColliders.clear();
        flushing = false;
        ResetIfEmpty();
    }

    /// Teleports what code moved, aims kinematic bodies and carries body triggers along, before a step.
    void SyncTransforms() {
        Flush();
        for (size_t i = 0; i < bodies.size(); ++i) {
            BodyEntry* b = bodies[i].get();
            if (!b || !b->rb)
                continue;
            Node& n = b->body->GetNode();
            const bool bodyMoved = n.hasChanged;
            if (bodyMoved) {
                const btTransform t = NodePose(n) * b->com;
                b->rb->setWorldTransform(t);
                b->rb->setInterpolationWorldTransform(t);
                if (b->kinematic)
                    b->motion->target = t; // A teleport: no sweep, no velocity.
                b->rb->activate(true);
                b->stillSteps = 0;
                ClearChanged(n);
            }
            if (b->kinematic) {
                if (b->hasMoveTarget) {
                    b->motion->target = b->moveTarget * b->com;
                    b->rb->activate(true);
                    b->stillSteps = 0;
                } else if (++b->stillSteps == 2) {
                    // Bullet keeps a kinematic body awake forever, and with it everything that touches it. Once a
                    // step has brought its velocity to zero, it sleeps until it is moved again.
                    b->rb->setActivationState(ISLAND_SLEEPING);
                }
            }
            if (!bodyMoved && !b->childColliders)
                continue;
            const btTransform toNode = NodePose(n).inverse();
            for (int list = 0; list < 2; ++list)
                for (int s : list == 0 ? b->solids : b->triggers) {
                    ColliderEntry* e = ColliderAt(s);
                    const Collider& c = *e->collider;
                    Node& cn = c.GetNode();
                    const bool own = &cn == &n;
                    if (own ? !bodyMoved : !cn.hasChanged)
                        continue;
                    if (e->builtScale != cn.LossyScale())
                        e->shapeDirty = true;
                    // Children are flagged whenever the body moves; only a move against the body, or to another
                    // body, needs the collider attached afresh.
                    if (e->shapeDirty ||
                        (!own && (!SamePose(e->local, toNode * ColliderPose(c)) || ResolveOwner(c) != e->owner)))
                        QueueCollider(s);
                    if (!own)
                        ClearChanged(cn);
                }
        }
        for (int slot : objectSlots) {
            ColliderEntry* e = ColliderAt(slot);
            if (e->queued)
                continue;
            if (const BodyEntry* b = BodyAt(e->owner)) {
                if (b->rb)
                    e->object->setWorldTransform(BodyNodePose(*b) * e->local);
                continue;
            }
            Node& cn = e->collider->GetNode();
            if (!cn.hasChanged)
                continue;
            if (e->builtScale != cn.LossyScale() || ResolveOwner(*e->collider) >= 0) {
                e->shapeDirty = e->builtScale != cn.LossyScale();
                QueueCollider(slot);
            } else {
                if (!e->trigger)
                    WakeAround(*e->object);
                e->object->setWorldTransform(ColliderPose(*e->collider));
                dynamics->updateSingleAabb(e->object.get());
                if (!e->trigger)
                    WakeAround(*e->object);
            }
            ClearChanged(cn);
        }
        if (!queuedColliders.empty() || !queuedBodies.empty()) {
            Flush();
            // Triggers rebuilt just now were placed from their nodes; bodies are where their nodes are.
        }
    }

    /// Dynamic bodies write their poses; kinematic bodies that were moved carry their nodes along.
    void WriteBack() {
        for (size_t i = 0; i < bodies.size(); ++i) {
            BodyEntry* b = bodies[i].get();
            if (!b || !b->rb)
                continue;
            btTransform pose;
            if (!b->kinematic) {
                if (!b->activeBeforeStep && !b->rb->isActive())
                    continue;
                pose = b->rb->getWorldTransform() * b->com.inverse();
            } else if (b->hasMoveTarget) {
                pose = b->moveTarget;
                b->hasMoveTarget = false;
            } else {
                continue;
            }
            Node& n = b->body->GetNode();
            n.SetPose(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
            ClearChanged(n);
            for (int list = 0; list < 2; ++list)
                for (int s : list == 0 ? b->solids : b->triggers)
                    if (Node& cn = ColliderAt(s)->collider->GetNode(); &cn != &n)
                        ClearChanged(cn);
        }
    }

    /// Reads the step's manifolds into trigger enters and new contacts (sets of pairs, compared with the last step's).
    void CollectEvents() {
        triggerEvents.clear();
        contactEvents.clear();
        triggersPrev.Swap(triggersNow);
        contactsPrev.Swap(contactsNow);
        triggersNow.Reset(triggersPrev.Size());
        contactsNow.Reset(contactsPrev.Size());

        const int count = dispatcher->getNumManifolds();
        for (int i = 0; i < count; ++i) {
            btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
            const int points = m->getNumContacts();
            if (points == 0)
                continue;
            const btCollisionObject* o0 = m->getBody0();
            const btCollisionObject* o1 = m->getBody1();
            const int flags = o0->getCollisionFlags() | o1->getCollisionFlags();
            const bool trigger = (flags & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
            const bool compound = (flags & btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK) != 0;
            for (int p = 0; p < points; ++p) {
                const btManifoldPoint& pt = m->getContactPoint(p);
                // A trigger overlaps only where the shapes truly intersect; the manifold also keeps points of
                // shapes that are merely close, and points left over from earlier steps.
                if (trigger && pt.getDistance() > 0.0f)
                    continue;
                const auto [s0, serial0] = ColliderOf(o0, pt, 0);
                const auto [s1, serial1] = ColliderOf(o1, pt, 1);
                if (serial0 == 0 || serial1 == 0)
                    continue;
                // Pairs of colliders disabled or destroyed since are still counted here; dispatch skips them.
                const std::uint64_t key = PairKey(serial0, serial1);
                if (trigger) {
                    if (triggersNow.Insert(key) && !triggersPrev.Contains(key))
                        triggerEvents.push_back({key, {s0, s1}, {serial0, serial1}});
                    continue;
                }
                ContactEvent* ev = nullptr;
                if (contactsNow.Insert(key)) {
                    if (!contactsPrev.Contains(key)) {
                        contactEvents.push_back({key, {s0, s1}, {serial0, serial1}, {}});
                        ev = &contactEvents.back();
                    }
                } else if (!contactEvents.empty()) {
                    for (auto it = contactEvents.rbegin(); it != contactEvents.rend(); ++it)
                        if (it->key == key) {
                            ev = &*it;
                            break;
                        }
                }
                if (ev) {
                    const bool flipped = ev->slot[0] != s0;
                    const btVector3 n = flipped ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;
                    ev->points.push_back({flipped ? pt.m_positionWorldOnB : pt.m_positionWorldOnA,
                                          flipped ? pt.m_positionWorldOnA : pt.m_positionWorldOnB, n,
                                          pt.getDistance()});
                }
                if (!compound && !ev)
                    break; // Every point of this manifold belongs to the same, already known pair.
            }
            if (trigger)
                m->clearManifold();
        }
        auto byKey = [](const auto& a, const auto& b) { return a.key < b.key; };
        std::sort(triggerEvents.begin(), triggerEvents.end(), byKey);
        std::sort(contactEvents.begin(), contactEvents.end(), byKey);
    }

    /// Nodes whose components hear about a collider: its own, and its body's when that is another node.
    int TargetNodes(const ColliderEntry& e, Node* out[2]) const {
        out[0] = &e.collider->GetNode();
        if (const BodyEntry* b = BodyAt(e.owner); b && b->body && &b->body->GetNode() != out[0]) {
            out[1] = &b->body->GetNode();
            return 2;
        }
        return 1;
    }

    template <class Call>
    void Deliver(int selfSlot, std::uint32_t selfSerial, int otherSlot, std::uint32_t otherSerial, Call call) {
        const ColliderEntry* self = Live(selfSlot, selfSerial);
        if (!self)
            return;
        Node* nodes[2];
        const int nodeCount = TargetNodes(*self, nodes);
        for (int k = 0; k < nodeCount; ++k) {
            const size_t componentCount = nodes[k]->Components().size();
            for (size_t i = 0; i < componentCount; ++i) {
                // Any handler may have disabled or destroyed either collider.
                if (!Live(selfSlot, selfSerial) || !Live(otherSlot, otherSerial))
                    return;
                Component* comp = nodes[k]->Components()[i].get();
                if (comp->IsActiveAndEnabled())
                    call(*comp);
            }
        }
    }

    Vector3 PreStepVelocity(const ColliderEntry& e) const {
        const BodyEntry* b = BodyAt(e.owner);
        return b && b->rb ? FromBt(b->preStepVelocity) : Vector3{};
    }

    Collision MakeCollision(const ContactEvent& ev, int side) const {
        const ColliderEntry& self = *ColliderAt(ev.slot[side]);
        const ColliderEntry& other = *ColliderAt(ev.slot[1 - side]);
        Collision c;
        c.node = Handle<Node>(other.collider->GetNode());
        c.collider = other.collider;
        if (const BodyEntry* b = BodyAt(other.owner))
            c.rigidBody = b->body;
        c.relativeVelocity = PreStepVelocity(other) - PreStepVelocity(self);
        c.contacts.reserve(ev.points.size());
        for (const ContactData& p : ev.points) {
            ContactPoint cp;
            cp.point = FromBt((p.onA + p.onB) * 0.5f);
            // Bullet's normal points from B (side 1) toward A (side 0).
            cp.normal = FromBt(side == 0 ? p.normalOnB : -p.normalOnB).Normalized();
            cp.separation = p.distance;
            cp.thisCollider = self.collider;
            cp.otherCollider = other.collider;
            c.contacts.push_back(std::move(cp));
        }
        return c;
    }

    void Dispatch() {
        // Copies: a handler's query may flush and reuse the lists.
        const std::vector<TriggerEvent> triggers = std::move(triggerEvents);
        const std::vector<ContactEvent> contacts = std::move(contactEvents);
        triggerEvents.clear();
        contactEvents.clear();
        for (const TriggerEvent& ev : triggers) {
            const ColliderEntry* a = Live(ev.slot[0], ev.serial[0]);
            const ColliderEntry* b = Live(ev.slot[1], ev.serial[1]);
            if (!a || !b)
                continue;
            // The trigger's side hears first; between two triggers, the earlier one.
            const int first = a->trigger == b->trigger ? (ev.serial[0] < ev.serial[1] ? 0 : 1) : (a->trigger ? 0 : 1);
            for (int side : {first, 1 - first}) {
                const int o = 1 - side;
                Deliver(ev.slot[side], ev.serial[side], ev.slot[o], ev.serial[o],
                        [&](Component& comp) { comp.OnTriggerEnter(*ColliderAt(ev.slot[o])->collider.Get()); });
            }
        }
        for (const ContactEvent& ev : contacts) {
            if (!Live(ev.slot[0], ev.serial[0]) || !Live(ev.slot[1], ev.serial[1]))
                continue;
            const int first = ev.serial[0] < ev.serial[1] ? 0 : 1;
            for (int side : {first, 1 - first}) {
                if (!Live(ev.slot[0], ev.serial[0]) || !Live(ev.slot[1], ev.serial[1]))
                    break;
                const Collision collision = MakeCollision(ev, side);
                const int o = 1 - side;
                Deliver(ev.slot[side], ev.serial[side], ev.slot[o], ev.serial[o],
                        [&](Component& comp) { comp.OnCollisionEnter(collision); });
            }
        }
    }

    void Step(float dt) {
        SyncTransforms();
        dynamics->stepSimulation(dt, 0);
        WriteBack();
        CollectEvents();
        Dispatch();
        Flush();
    }

    // Queries.

    void OverlapSphere(Vector3 center, float radius, QueryTriggers triggers, std::vector<Collider*>& out) {
        Flush();
        out.clear();
        if (!(radius >= 0.0f) || !std::isfinite(radius))
            return;
        btSphereShape sphere(std::max(radius, kMinExtent));
        btCollisionObject probe;
        probe.setCollisionShape(&sphere);
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
        struct Result : btCollisionWorld::ContactResultCallback {
            const btCollisionObject* probe = nullptr;
            std::vector<int>& indexes;
            explicit Result(std::vector<int>& kept) : indexes(kept) {}
            btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                     const btCollisionObjectWrapper* w1, int, int) override {
                // Points of shapes that are near but apart are reported too.
                if (cp.getDistance() > 0.0f)
                    return 0;
                const btCollisionObjectWrapper* other = w0->getCollisionObject() == probe ? w1 : w0;
                const int index = ColliderIndexOf(other);
                indexes.push_back(index > 0 ? index : other->getCollisionObject()->getUserIndex());
                return 0;
            }
        } result(overlapIndexes);
        overlapIndexes.clear();
        result.probe = &probe;
        result.m_collisionFilterGroup = kDynamicGroup;
        result.m_collisionFilterMask = kSolidGroups | (triggers == QueryTriggers::Collide ? kTriggerGroups : 0);
        dynamics->contactTest(&probe, result);
        std::sort(result.indexes.begin(), result.indexes.end());
        result.indexes.erase(std::unique(result.indexes.begin(), result.indexes.end()), result.indexes.end());
        for (int index : result.indexes)
            if (const ColliderEntry* e = ColliderAt(index - 1); e && !e->dead)
                if (Collider* c = e->collider.Get(); c && c->IsActiveAndEnabled())
                    out.push_back(c);
        std::sort(out.begin(), out.end(),
                  [](const Collider* a, const Collider* b) { return a->InstanceId() < b->InstanceId(); });
    }
    /// Scratch of OverlapSphere, kept so that repeated queries allocate nothing.
    std::vector<int> overlapIndexes;

    bool Raycast(const Ray& ray, RaycastHit* hit, float maxDistance, QueryTriggers triggers) {
        Flush();
        const Vector3 dir = ray.direction.Normalized();
        if (dir.SqrMagnitude() == 0.0f || !(maxDistance > 0.0f) || dynamics->getNumCollisionObjects() == 0)
            return false;
        float length = maxDistance;
        if (!std::isfinite(length)) {
            // Unlimited: just past the farthest corner of everything in the world.
            btVector3 mn, mx;
            broadphase->getBroadphaseAabb(mn, mx);
            const btVector3 o = ToBt(ray.origin);
            float farthest = 0.0f;
            for (int corner = 0; corner < 8; ++corner) {
                const btVector3 c((corner & 1) ? mx.x() : mn.x(), (corner & 2) ? mx.y() : mn.y(),
                                  (corner & 4) ? mx.z() : mn.z());
                farthest = std::max(farthest, (c - o).length());
            }
            length = farthest + 1.0f;
        }
        const btVector3 from = ToBt(ray.origin);
        const btVector3 to = ToBt(ray.origin + dir * length);
        struct Result : btCollisionWorld::ClosestRayResultCallback {
            using ClosestRayResultCallback::ClosestRayResultCallback;
            int shapePart = -1;
            int childIndex = -1;
            btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
                shapePart = r.m_localShapeInfo ? r.m_localShapeInfo->m_shapePart : -1;
                childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
                return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
            }
        } result(from, to);
        result.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        result.m_collisionFilterGroup = kDynamicGroup;
        result.m_collisionFilterMask = kSolidGroups | (triggers == QueryTriggers::Collide ? kTriggerGroups : 0);
        dynamics->rayTest(from, to, result);
        if (!result.hasHit())
            return false;
        const btCollisionObject* o = result.m_collisionObject;
        int index = o->getUserIndex();
        if (const auto* compound = o->getCollisionShape()->isCompound()
                                       ? static_cast<const btCompoundShape*>(o->getCollisionShape())
                                       : nullptr) {
            index = 0;
            if (result.shapePart == -1 && result.childIndex >= 0 && result.childIndex < compound->getNumChildShapes()) {
                index = compound->getChildShape(result.childIndex)->getUserIndex();
            } else {
                // A triangle child reports the triangle, not the child: take the concave child around the hit.
                for (int i = 0; i < compound->getNumChildShapes() && index == 0; ++i) {
                    const btCollisionShape* child = compound->getChildShape(i);
                    if (!child->isConcave())
                        continue;
                    btVector3 mn, mx;
                    child->getAabb(o->getWorldTransform() * compound->getChildTransform(i), mn, mx);
                    const btVector3 p = result.m_hitPointWorld;
                    if (p.x() >= mn.x() - 1e-3f && p.y() >= mn.y() - 1e-3f && p.z() >= mn.z() - 1e-3f &&
                        p.x() <= mx.x() + 1e-3f && p.y() <= mx.y() + 1e-3f && p.z() <= mx.z() + 1e-3f)
                        index = child->getUserIndex();
                }
            }
        }
        const ColliderEntry* e = ColliderAt(index - 1);
        if (!e || e->dead || !e->collider.Get())
            return false;
        if (hit) {
            hit->collider = e->collider;
            hit->point = FromBt(result.m_hitPointWorld);
            hit->normal = FromBt(result.m_hitNormalWorld).Normalized();
            hit->distance = result.m_closestHitFraction * length;
        }
        return true;
    }

    Bounds ColliderBounds(const Collider& c) {
        Flush();
        const ColliderEntry* e = ColliderAt(c.slot_);
        if (!e || !e->shape)
            return Bounds(c.GetNode().Position(), Vector3{});
        btTransform pose;
        if (e->object) {
            pose = e->object->getWorldTransform();
        } else if (const BodyEntry* b = BodyAt(e->owner); b && b->rb) {
            pose = BodyNodePose(*b) * e->local;
        } else {
            pose = ColliderPose(c);
        }
        btVector3 mn, mx;
        e->shape->getAabb(pose, mn, mx);
        return Bounds::FromMinMax(FromBt(mn), FromBt(mx));
    }
};

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(world)) {}

PhysicsWorld::~PhysicsWorld() = default;

Vector3 PhysicsWorld::Gravity() const {
    return FromBt(impl_->gravity);
}

void PhysicsWorld::SetGravity(Vector3 gravity) {
    impl_->gravity = ToBt(gravity);
    impl_->dynamics->setGravity(impl_->gravity);
    for (auto& b : impl_->bodies)
        if (b && b->rb) {
            if (!b->kinematic && b->body->UseGravity())
                b->rb->setGravity(impl_->gravity);
            b->rb->activate(true);
        }
}

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit* hit, float maxDistance, QueryTriggers triggers) {
    return impl_->Raycast(ray, hit, maxDistance, triggers);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 center, float radius, QueryTriggers triggers) {
    std::vector<Collider*> out;
    impl_->OverlapSphere(center, radius, triggers, out);
    return out;
}

void PhysicsWorld::OverlapSphere(Vector3 center, float radius, std::vector<Collider*>& out, QueryTriggers triggers) {
    impl_->OverlapSphere(center, radius, triggers, out);
}

void PhysicsWorld::SyncTransforms() {
    impl_->SyncTransforms();
}

int PhysicsWorld::BodyCount() {
    impl_->Flush();
    return impl_->liveBodies;
}

int PhysicsWorld::ColliderCount() {
    impl_->Flush();
    return impl_->liveColliders;
}

void PhysicsWorld::FixedStep(float fixedDeltaTime) {
    impl_->Step(fixedDeltaTime);
}

void PhysicsWorld::OnComponentDestroyed(Component& component) {
    if (auto* c = dynamic_cast<Collider*>(&component))
        impl_->RemoveCollider(*c);
    else if (auto* b = dynamic_cast<RigidBody*>(&component))
        impl_->RemoveBody(*b);
}

void PhysicsWorld::BeforeFree() {
    impl_->Flush();
}

void PhysicsWorld::AddCollider(Collider& collider) {
    impl_->AddCollider(collider);
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    impl_->RemoveCollider(collider);
}

void PhysicsWorld::ColliderChanged(Collider& collider) {
    if (ColliderEntry* e = impl_->ColliderAt(collider.slot_)) {
        e->shapeDirty = true;
        impl_->QueueCollider(collider.slot_);
    }
}

Bounds PhysicsWorld::ColliderBounds(const Collider& collider) {
    return impl_->ColliderBounds(collider);
}

void PhysicsWorld::AddBody(RigidBody& body) {
    impl_->AddBody(body);
}

void PhysicsWorld::RemoveBody(RigidBody& body) {
    impl_->RemoveBody(body);
}

void PhysicsWorld::BodyRebuildNeeded(RigidBody& body) {
    if (BodyEntry* b = impl_->BodyAt(body.slot_)) {
        b->rebuild = true;
        impl_->QueueBody(body.slot_);
    }
}

void PhysicsWorld::BodySettingsChanged(RigidBody& body) {
    if (BodyEntry* b = impl_->BuiltBody(body)) {
        impl_->ApplySettings(*b);
        b->rb->activate(true);
    }
}

Vector3 PhysicsWorld::BodyVelocity(const RigidBody& body, bool angular) const {
    if (const BodyEntry* b = impl_->BuiltBody(body))
        return FromBt(angular ? b->rb->getAngularVelocity() : b->rb->getLinearVelocity());
    return angular ? body.angularVelocityRadians_ : body.velocity_;
}

void PhysicsWorld::SetBodyVelocity(RigidBody& body, Vector3 value, bool angular) {
    (angular ? body.angularVelocityRadians_ : body.velocity_) = value;
    if (BodyEntry* b = impl_->BuiltBody(body); b && !b->kinematic) {
        // Frozen axes stay frozen whatever velocity is set.
        if (angular)
            b->rb->setAngularVelocity(ToBt(value) * b->rb->getAngularFactor());
        else
            b->rb->setLinearVelocity(ToBt(value) * b->rb->getLinearFactor());
        b->rb->activate(true);
    }
}

void PhysicsWorld::AddBodyForce(RigidBody& body, Vector3 force) {
    if (BodyEntry* b = impl_->BuiltBody(body)) {
        if (!b->kinematic) {
            b->rb->applyCentralForce(ToBt(force));
            b->rb->activate(true);
        }
    } else {
        body.pendingForce_ += force;
    }
}

bool PhysicsWorld::BodyPose(const RigidBody& body, Vector3* position, Quaternion* rotation) const {
    const BodyEntry* b = impl_->BuiltBody(body);
    if (!b)
        return false;
    const btTransform t = b->rb->getWorldTransform() * b->com.inverse();
    *position = FromBt(t.getOrigin());
    *rotation = FromBt(t.getRotation());
    return true;
}

void PhysicsWorld::MoveBody(RigidBody& body, const Vector3* position, const Quaternion* rotation) {
    BodyEntry* b = impl_->BuiltBody(body);
    if (!b || !b->kinematic) {
        // Not simulated yet, or dynamic: the node moves now and the body is teleported before the next step.
        Node& n = body.GetNode();
        n.SetPose(position ? *position : n.Position(), rotation ? *rotation : n.Rotation());
        return;
    }
    btTransform target = b->hasMoveTarget ? b->moveTarget : impl_->BodyNodePose(*b);
    if (position)
        target.setOrigin(ToBt(*position));
    if (rotation)
        target.setRotation(ToBt(*rotation));
    b->moveTarget = target;
    b->hasMoveTarget = true;
}

bool PhysicsWorld::BodySleeping(const RigidBody& body) const {
    const BodyEntry* b = impl_->BuiltBody(body);
    return b && !b->kinematic && !b->rb->isActive();
}

void PhysicsWorld::SetBodySleeping(RigidBody& body, bool sleeping) {
    BodyEntry* b = impl_->BuiltBody(body);
    if (!b || b->kinematic)
        return;
    if (sleeping) {
        b->rb->setLinearVelocity({0, 0, 0});
        b->rb->setAngularVelocity({0, 0, 0});
        b->rb->setActivationState(ISLAND_SLEEPING);
    } else {
        b->rb->activate(true);
    }
}

} // namespace engine
