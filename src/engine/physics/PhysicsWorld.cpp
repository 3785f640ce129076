/*
 * Owns the Bullet world and carries the calls of components and queries into it. Additions,
 * removals and shape changes are only queued; Flush applies them before a step or when a count is
 * asked for. Settings, velocities and forces go straight to the Bullet body once it is built, and
 * until then rest in the component, where the build picks them up. A step runs in a fixed order:
 * sync, simulate, write back, collect events, dispatch, flush.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/World.h"

#include <mutex>

// Mesh baking (PhysicsWorld::BakeMesh and friends) lives in BakedMesh.cpp.

namespace engine {

using detail::BodyEntry;
using detail::ColliderEntry;
using detail::FromBt;

using detail::ToBt;

PhysicsWorld::Impl::Impl(World& w) : world(w) {
    // The contact callback is one global shared by all Bullet worlds in the process, so it is
    // installed once rather than by each world.
    static std::once_flag callbackOnce;
    std::call_once(callbackOnce, [] { gContactAddedCallback = &detail::StampColliderIndexes; });
    CreateBulletWorld();
}

// Bullet holds raw pointers to the bodies and objects, so they leave the world before they are
// freed.
PhysicsWorld::Impl::~Impl() {
    for (auto& b : bodies)
        if (b && b->rb)
            dynamics->removeRigidBody(b->rb.get());
    for (auto& c : colliders)
        if (c && c->object)
            dynamics->removeCollisionObject(c->object.get());
    // Bodies go before colliders because their shapes point at shapes that the collider entries
    // own.
    bodies.clear();
    colliders.clear();
    DestroyBulletWorld();
}

void PhysicsWorld::Impl::CreateBulletWorld() {
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics =
        std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
    dynamics->setGravity(gravity);
    // Statics are placed by hand (updateSingleAabb); only active objects need their boxes refreshed each step.
    dynamics->setForceUpdateAllAabbs(false);
    // The filter and the tick callback belong to the Bullet world, so each new one needs them
    // again. The final `true` asks for the call before the tick, not after it.
    dynamics->getPairCache()->setOverlapFilterCallback(&filter);
    dynamics->setInternalTickCallback(&PreTick, this, true);
    worldUsed = false;
}

// Reverse order of creation: the dynamics world uses the other four through raw pointers and must
// go first.
void PhysicsWorld::Impl::DestroyBulletWorld() {
    dynamics.reset();
    solver.reset();
    broadphase.reset();
    dispatcher.reset();
    config.reset();
}

// Once nothing is left, starts over with a new Bullet world and empty slot lists, so what is built
// next does not depend on the broadphase, pair cache or free-slot order left by earlier contents.
// The gravity setting carries over.
void PhysicsWorld::Impl::ResetIfEmpty() {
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

void PhysicsWorld::Impl::Step(float dt) {
    SyncTransforms();
    // With 0 substeps Bullet advances by exactly `dt` in one step, without accumulating or
    // interpolating time.
    dynamics->stepSimulation(dt, 0);
    WriteBack();
    CollectEvents();
    Dispatch();
    // Applies what the handlers queued during the dispatch.
    Flush();
}

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(world)) {}

PhysicsWorld::~PhysicsWorld() = default;

Vector3 PhysicsWorld::Gravity() const {
    return FromBt(impl_->gravity);
}

void PhysicsWorld::SetGravity(Vector3 gravity) {
    impl_->gravity = ToBt(gravity);
    impl_->dynamics->setGravity(impl_->gravity);
    // Bullet's own setGravity passes over sleeping bodies, so each body is updated here and woken
    // to react to the change.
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

std::vector<Penetration> PhysicsWorld::ComputePenetrations(Vector3 center, Vector3 halfExtents, Quaternion rotation,
                                                           QueryTriggers triggers) {
    return impl_->ComputePenetrations(center, halfExtents, rotation, triggers);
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
    // A collider without a slot has no entry to mark; its shape is built when it is added.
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

// Only marks and queues the body. The next Flush tears it down, which saves its velocities in the
// component, and builds it anew.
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

// The component's copy is kept too, because BuildBody starts a body that is not built yet from it.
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
        // Forces add up here until BuildBody applies the sum once and clears it.
        body.pendingForce_ += force;
    }
}

bool PhysicsWorld::BodyPose(const RigidBody& body, Vector3* position, Quaternion* rotation) const {
    const BodyEntry* b = impl_->BuiltBody(body);
    if (!b)
        return false;
    // The Bullet body sits at the centre of mass, with world = node · com, so the node is world ·
    // com⁻¹. With com 1 m above the node and the body at height 5, the node is at 4.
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
    // Builds on a target already set since the last step, so that separate calls for position and
    // rotation combine instead of the second undoing the first.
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

// Velocities are cleared before the body is put to sleep, so that it does not resume its old
// motion when something wakes it.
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
