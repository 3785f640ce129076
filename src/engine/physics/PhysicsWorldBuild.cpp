// PhysicsWorld's registration of colliders and bodies, and the Bullet shapes, collision objects and bodies built
// from them (Flush).

#include "engine/physics/BakedMeshData.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/World.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

using detail::Abs;
using detail::ColliderPose;
using detail::FromBt;
using detail::kBodyTriggerGroup;
using detail::kBodyTriggerMask;
using detail::kDynamicGroup;
using detail::kDynamicMask;
using detail::KinematicMotion;
using detail::kKinematicGroup;
using detail::kKinematicMask;
using detail::kMinExtent;
using detail::kStaticGroup;
using detail::kStaticMask;
using detail::kStaticTriggerGroup;
using detail::kStaticTriggerMask;
using detail::MaxComponent;
using detail::MinComponent;
using detail::NodePose;
using detail::ToBt;

namespace {

// Used for bodies and static objects alike. Bullet multiplies the two values by default, so a pair
// gets 0.36.
constexpr float kFriction = 0.6f;
// Bullet's defaults (0.8 m/s, 1 rad/s) put slowly sliding small items to sleep in mid-motion.
constexpr float kLinearSleepThreshold = 0.1f;
constexpr float kAngularSleepThreshold = 0.2f;

float DampingPerSecond(float drag, float dt) {
    // Bullet scales velocity by (1 - d)^dt per step; the engine divides it by (1 + drag · dt).
    if (drag <= 0.0f || dt <= 0.0f)
        return 0.0f;
    // With drag 1 and a step of 0.02 s the engine's factor is 1 / 1.02 = 0.980. Raised to the 50th
    // power it gives 0.371, hence a damping of 0.629, and Bullet's 0.371^0.02 leads back to 0.980.
    const float perStep = 1.0f / (1.0f + drag * dt);
    return std::clamp(1.0f - std::pow(perStep, 1.0f / dt), 0.0f, 1.0f);
}

} // namespace

// Reuses the slot freed last, else appends one. Entries are held through pointers, so growing the
// list does not move an entry that someone refers to.
int PhysicsWorld::Impl::NewColliderSlot() {
    if (!freeColliders.empty()) {
        const int s = freeColliders.back();
        freeColliders.pop_back();
        return s;
    }
    colliders.emplace_back();
    return static_cast<int>(colliders.size()) - 1;
}

int PhysicsWorld::Impl::NewBodySlot() {
    if (!freeBodies.empty()) {
        const int s = freeBodies.back();
        freeBodies.pop_back();
        return s;
    }
    bodies.emplace_back();
    return static_cast<int>(bodies.size()) - 1;
}

void PhysicsWorld::Impl::AddCollider(Collider& c) {
    if (c.slot_ >= 0)
        return;
    const int slot = NewColliderSlot();
    auto e = std::make_unique<ColliderEntry>();
    e->collider = Handle<Collider>(c);
    // Slots are reused but serials keep counting up, so the serial and not the slot tells the
    // order of activation.
    e->serial = nextSerial++;
    colliders[static_cast<size_t>(slot)] = std::move(e);
    c.slot_ = slot;
    ++liveColliders;
    worldUsed = true;
    QueueCollider(slot);
}

// Only marks the entry dead. Its shape and Bullet object stay until Flush, while the component
// loses its slot at once, so enabling it again before then makes a new entry with a new serial. A
// second call finds no entry and does nothing.
void PhysicsWorld::Impl::RemoveCollider(Collider& c) {
    ColliderEntry* e = ColliderAt(c.slot_);
    if (!e)
        return;
    e->dead = true;
    QueueCollider(c.slot_);
    c.slot_ = -1;
    --liveColliders;
}

void PhysicsWorld::Impl::AddBody(RigidBody& b) {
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

// As with colliders, the Bullet body stays until Flush, which also sends the body's colliders to
// look for another owner.
void PhysicsWorld::Impl::RemoveBody(RigidBody& b) {
    BodyEntry* e = BodyAt(b.slot_);
    if (!e)
        return;
    e->dead = true;
    QueueBody(b.slot_);
    b.slot_ = -1;
    --liveBodies;
}

// Wakes the dynamic bodies whose broadphase boxes touch the given box, widened by 5 cm on each
// side. A sleeping body would otherwise not notice that its support came, went or changed.
void PhysicsWorld::Impl::WakeAround(const btVector3& mn, const btVector3& mx) {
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

// Reads the shape and transform of the object, so it must run while both still exist.
void PhysicsWorld::Impl::WakeAround(const btCollisionObject& o) {
    btVector3 mn, mx;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), mn, mx);
    WakeAround(mn, mx);
}

// Takes the body out of the simulation but keeps its entry. The velocities go to the component,
// from which BuildBody restores them, so a rebuild does not stop a moving body. Does nothing when
// no Bullet body exists.
void PhysicsWorld::Impl::TearDownBody(BodyEntry& b) {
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
    // Needs the shape, so it comes before the removal. The body is then freed ahead of the
    // compound and motion state it points to.
    WakeAround(*b.rb);
    dynamics->removeRigidBody(b.rb.get());
    b.rb.reset();
    b.compound.reset();
    b.motion.reset();
}

// Called while Flush works through the colliders; the body it queues is built in the later pass
// over bodies, once the shapes are final.
void PhysicsWorld::Impl::MarkRebuild(int slot) {
    BodyEntry* b = BodyAt(slot);
    if (!b)
        return;
    b->rebuild = true;
    TearDownBody(*b); // Before any of its colliders' shapes changes.
    QueueBody(slot);
}

void PhysicsWorld::Impl::RemoveObject(ColliderEntry& e) {
    if (!e.object)
        return;
    WakeAround(*e.object);
    dynamics->removeCollisionObject(e.object.get());
    e.object.reset();
    // Fills the gap with the last slot, so removal needs no shifting: from {4, 7, 9}, taking out
    // index 0 leaves {9, 7}, and collider 9 now has index 0. The entry's own index is cleared
    // last, since the entry may itself be the last one.
    const int last = objectSlots.back();
    objectSlots[static_cast<size_t>(e.objectIndex)] = last;
    ColliderAt(last)->objectIndex = e.objectIndex;
    objectSlots.pop_back();
    e.objectIndex = -1;
}

// Starts at the collider's own node and walks up, so the nearest body wins. Bodies without a slot
// or marked dead are passed over, and -1 means the collider is static.
int PhysicsWorld::Impl::ResolveOwner(const Collider& c) const {
    for (const Node* n = &c.GetNode(); n; n = n->Parent())
        for (const auto& comp : n->Components())
            if (const auto* rb = dynamic_cast<const RigidBody*>(comp.get()); rb && rb->slot_ >= 0)
                if (const BodyEntry* b = BodyAt(rb->slot_); b && !b->dead)
                    return rb->slot_;
    return -1;
}

// Goes through the whole subtree, including colliders that belong to a nearer body further down;
// ResolveOwner gives those the same owner again.
void PhysicsWorld::Impl::QueueCollidersBelow(const Node& n) {
    for (const auto& comp : n.Components())
        if (const auto* c = dynamic_cast<const Collider*>(comp.get()); c && c->slot_ >= 0)
            QueueCollider(c->slot_);
    for (const auto& child : n.Children())
        QueueCollidersBelow(*child);
}

// Tries the cheapest source first: the bake handed over with the mesh, whatever its version; then
// a remembered bake of this exact version; then, for a convex shape, a concave bake. Only when
// none fits does it bake here and now, on the calling thread. A convex bake cannot serve a concave
// collider, as it lacks the triangle surface.
std::shared_ptr<const BakedMesh> PhysicsWorld::Impl::ObtainBake(const MeshCollider& mc, bool convex) {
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

// Frees the old shape first, so no body or object may still use it; Flush detaches both
// beforehand. The entry is left without a shape when there is no mesh or no bake, and then takes
// part in no collision.
void PhysicsWorld::Impl::BuildShape(int slot, ColliderEntry& e) {
    e.shape.reset();
    e.baked.reset();
    e.volume = 0.0f;
    e.innerRadius = 0.0f;
    e.shapeDirty = false;
    Collider* c = e.collider.Get();
    const Node& n = c->GetNode();
    // The signed scale is stored for the comparison in Flush, while the shapes use its absolute
    // value, so a mirrored node gets the same size.
    e.builtScale = n.LossyScale();
    const Vector3 scale = Abs(e.builtScale);
    if (const auto* box = dynamic_cast<const BoxCollider*>(c)) {
        // Size (2, 1, 1) under scale (1, -3, 1) gives half sizes (1, 1.5, 0.5). The lower limit
        // keeps a flat box from having no thickness.
        const Vector3 h =
            Vector3::Max(Abs(Vector3::Scale(box->Size(), scale)) * 0.5f, Vector3{kMinExtent, kMinExtent, kMinExtent});
        // A smallest half size of 0.05 gives a margin of 0.01; from 0.2 upwards it stays at 0.04.
        auto shape = std::make_unique<btBoxShape>(ToBt(h));
        // The margin lies inside a box; keep it well below the smallest half size for tiny boxes.
        shape->setMargin(std::min(0.04f, 0.2f * MinComponent(h)));
        e.volume = 8.0f * h.x * h.y * h.z;
        e.innerRadius = MinComponent(h);
        e.shape = std::move(shape);
    } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(c)) {
        // A sphere cannot be stretched, so the largest axis scale counts: radius 0.5 under scale
        // (1, 3, 2) becomes 1.5.
        const float r = std::max(std::fabs(sphere->Radius()) * MaxComponent(scale), kMinExtent);
        e.shape = std::make_unique<btSphereShape>(r);
        e.volume = 4.18879f * r * r * r;
        e.innerRadius = r;
    } else if (const auto* mc = dynamic_cast<const MeshCollider*>(c); mc && mc->GetMesh()) {
        const BodyEntry* owner = BodyAt(e.owner);
        // Asks the component rather than the entry's `kinematic` flag, which still describes the
        // last build until BuildBody runs.
        const bool dynamicOwner = owner && owner->body && !owner->body->IsKinematic();
        const bool convex = mc->Convex() || c->IsTrigger() || dynamicOwner;
        e.baked = ObtainBake(*mc, convex);
        if (!e.baked)
            return;
        const Bounds b = e.baked->LocalBounds();
        const Vector3 size = Vector3::Max(Vector3::Scale(b.Size(), scale), Vector3{kMinExtent, kMinExtent, kMinExtent});
        // The volume of the bounding box stands in for that of the mesh; it only weights the
        // centre of mass. The inner radius is a cautious quarter of the shortest side, as a mesh
        // may fill little of its box.
        e.volume = size.x * size.y * size.z;
        e.innerRadius = 0.25f * MinComponent(size);
        if (convex) {
            const std::vector<Vector3>& hull = e.baked->GetData().Hull();
            // Bullet copies the points, reading three floats at each stride of one Vector3.
            auto shape = std::make_unique<btConvexHullShape>(&hull[0].x, static_cast<int>(hull.size()),
                                                             static_cast<int>(sizeof(Vector3)));
            shape->setLocalScaling(ToBt(Vector3::Max(scale, Vector3{kMinExtent, kMinExtent, kMinExtent})));
            // A hull's margin lies outside its points: keep it small against the hull's size.
            shape->setMargin(std::clamp(0.05f * MinComponent(size), kMinExtent, 0.02f));
            e.shape = std::move(shape);
        } else {
            // The tree is unscaled and the wrapper applies the node's scale, so one bake can serve
            // colliders of different sizes. `e.baked` keeps the tree alive as long as the shape
            // refers to it.
            e.shape = std::make_unique<btScaledBvhTriangleMeshShape>(
                e.baked->GetData().tree.get(), ToBt(Vector3::Max(scale, Vector3{kMinExtent, kMinExtent, kMinExtent})));
        }
    }
    // Stored as slot + 1, so that 0 can mean that no single collider is named, as for a compound
    // body.
    if (e.shape)
        e.shape->setUserIndex(slot + 1);
}

// Gives a static collider or a trigger a Bullet object of its own. A solid collider of a body has
// none, because its shape is part of the body's.
void PhysicsWorld::Impl::BuildObject(int slot, ColliderEntry& e) {
    if (!e.shape)
        return;
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(e.shape.get());
    obj->setUserIndex(slot + 1);
    // 0 for a collider without a body.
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
    // A trigger pushes nothing, so only a solid object wakes its surroundings.
    if (!e.trigger)
        WakeAround(*e.object);
}

void PhysicsWorld::Impl::ApplySettings(BodyEntry& b) {
    const RigidBody& comp = *b.body.Get();
    btRigidBody& rb = *b.rb;
    const RigidBodyConstraints k = comp.Constraints();
    // Bullet multiplies motion by these factors per axis, so 0 freezes an axis and 1 leaves it
    // free.
    auto axis = [&](RigidBodyConstraints bit) { return HasConstraint(k, bit) ? 0.0f : 1.0f; };
    rb.setLinearFactor({axis(RigidBodyConstraints::FreezePositionX), axis(RigidBodyConstraints::FreezePositionY),
                        axis(RigidBodyConstraints::FreezePositionZ)});
    rb.setAngularFactor({axis(RigidBodyConstraints::FreezeRotationX), axis(RigidBodyConstraints::FreezeRotationY),
                         axis(RigidBodyConstraints::FreezeRotationZ)});
    const float dt = world.GetTime().fixedDeltaTime;
    rb.setDamping(DampingPerSecond(comp.Drag(), dt), DampingPerSecond(comp.AngularDrag(), dt));
    // Without the flag, Bullet would set the world's gravity on the body again in addRigidBody and
    // setGravity, so it must be in place before the body joins the world.
    if (comp.UseGravity()) {
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(gravity);
    } else {
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity({0, 0, 0});
    }
}

// Builds the Bullet body from the component and its solid colliders. Any earlier body must have
// been torn down, and the component must still exist.
void PhysicsWorld::Impl::BuildBody(int slot, BodyEntry& b) {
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
    // A single collider lends its shape directly, without a compound around it. Bullet takes a
    // body's origin as its centre of mass, so the collider's pose within the node becomes `com`.
    if (solids.size() == 1) {
        shape = solids[0]->shape.get();
        b.com = solids[0]->local;
        singleSlot = solids[0]->shape->getUserIndex();
        singleSerial = solids[0]->serial;
    } else {
        btVector3 center(0, 0, 0);
        float volume = 0.0f;
        for (const ColliderEntry* e : solids) {
            // Weighted by volume: volume 1 at x = 0 and volume 3 at x = 4 put the centre at x = 3.
            // The shift below then places the children at -3 and 1.
            center += e->local.getOrigin() * e->volume;
            volume += e->volume;
        }
        // Without colliders the volume is 0 and the centre stays at the node's origin, with an
        // empty compound as shape.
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
    // Bullet treats mass 0 as immovable, so a dynamic body gets at least a tiny mass.
    const float mass = b.kinematic ? 0.0f : std::max(comp.Mass(), 1e-6f);
    btVector3 inertia(0, 0, 0);
    if (!b.kinematic) {
        // A solid ball has 0.4 · m · r², which is 0.1 · m for a radius of 0.5.
        if (solids.empty())
            inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass); // As a 1 m ball, for a body without colliders.
        else
            shape->calculateLocalInertia(mass, inertia);
    }
    const btTransform start = nodePose * b.com;
    // The target starts at the present pose, so the body stays put until it is given another.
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
    // Bullet derives a kinematic body's velocity from the difference between this and the world
    // transform; equal values give it none at the start.
    rb.setInterpolationWorldTransform(start);
    rb.setUserIndex(singleSlot);
    rb.setUserIndex2(slot + 1);
    rb.setUserIndex3(static_cast<int>(singleSerial));
    int flags = rb.getCollisionFlags();
    // Makes Bullet call the contact callback, which is needed to tell the children of a compound
    // apart. A body with a single shape already names its collider through its own user index.
    if (b.compound)
        flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (b.kinematic)
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rb.setCollisionFlags(flags);
    // Must come before the velocities are set, because they are multiplied by the factors it sets.
    ApplySettings(b);
    if (!b.kinematic) {
        rb.setLinearVelocity(ToBt(comp.velocity_) * rb.getLinearFactor());
        rb.setAngularVelocity(ToBt(comp.angularVelocityRadians_) * rb.getAngularFactor());
        // The smallest inner radius among the solids decides, with 0 standing for none seen yet. A
        // value of 0.1 sweeps the body, as a sphere of 0.09, once it covers more than 0.1 m in a
        // step.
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
    // Cleared in either case, so a force gathered before the build acts once, and one on a
    // kinematic body is dropped.
    comp.pendingForce_ = {};
    rb.activate(true);
    WakeAround(rb);
}

// Records whether any collider of the body sits on another node, where it can move relative to the
// body. Must run again whenever either list changes.
void PhysicsWorld::Impl::RefreshChildColliders(BodyEntry& b) {
    b.childColliders = false;
    const Node* n = &b.body->GetNode();
    for (int list = 0; list < 2; ++list)
        for (int s : list == 0 ? b.solids : b.triggers)
            if (const Collider* c = ColliderAt(s)->collider.Get(); c && &c->GetNode() != n)
                b.childColliders = true;
}

void PhysicsWorld::Impl::AttachToOwner(int slot, ColliderEntry& e) {
    BodyEntry* b = BodyAt(e.owner);
    e.local = NodePose(b->body->GetNode()).inverse() * ColliderPose(*e.collider);
    auto& list = e.trigger ? b->triggers : b->solids;
    // Keep activation order, so that a compound is built the same way whatever order changes came in.
    const auto at = std::lower_bound(list.begin(), list.end(), slot,
                                     [&](int a, int s) { return ColliderAt(a)->serial < ColliderAt(s)->serial; });
    list.insert(at, slot);
    // Triggers have objects of their own, so only a solid collider changes the body's shape and
    // calls for a rebuild.
    RefreshChildColliders(*b);
    if (!e.trigger)
        MarkRebuild(e.owner);
}

// Relies on the entry's old owner and trigger flag, so Flush calls it before updating them. The
// body is torn down here, which frees the collider's shape for replacement.
void PhysicsWorld::Impl::DetachFromOwner(int slot, ColliderEntry& e) {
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

// Brings the Bullet world in line with the components, in passes whose order matters: bodies
// first, as they decide who owns a collider; then colliders, which may queue further bodies; then
// the bodies built from the finished shapes; and last the freeing of dead colliders. The
// `flushing` flag stops a nested call from starting over on the same lists.
void PhysicsWorld::Impl::Flush() {
    if (flushing || (queuedBodies.empty() && queuedColliders.empty()))
        return;
    flushing = true;

    // Bodies that appeared or went away change the owner of the colliders below them.
    for (size_t i = 0; i < queuedBodies.size(); ++i) {
        BodyEntry* b = BodyAt(queuedBodies[i]);
        if (!b)
            continue;
        // A dead body leaves the simulation now, but its entry stays until its colliders have
        // detached in the next pass.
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
                    // A triangle surface must become a hull for a dynamic body, and can turn back
                    // into a surface for a kinematic one.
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
        // Body and object both point at the shape, so the collider leaves them before BuildShape
        // may free it.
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
        // Compared before the new values are stored, as the entry still holds the owner and flag
        // of the last build.
        if (owner != e->owner || trigger != e->trigger)
            e->shapeDirty = true; // A mesh collider's form depends on both.
        e->owner = owner;
        e->trigger = trigger;
        // Scale is compared here because it is baked into the shape; other moves of the node need
        // no new shape.
        if (e->shapeDirty || e->builtScale != c->GetNode().LossyScale())
            BuildShape(slot, *e);
        if (e->owner >= 0)
            AttachToOwner(slot, *e);
        // A trigger on a body passes both tests: it is listed with its owner and still gets its
        // own object.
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
            // The slot is given back only now, when no collider entry names it as owner any more.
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
    // Runs after both queues are cleared, because it may drop all the slots they would refer to.
    ResetIfEmpty();
}

} // namespace engine
