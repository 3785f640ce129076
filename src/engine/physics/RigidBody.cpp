/*
 * Keeps a body's settings and passes changes on to the physics world while the body has a record
 * there. Physics() makes that choice for nearly every method: with a world the call goes to the
 * simulation, without one it falls back on the stored fields or the node. Mass and kinematic
 * changes request a rebuild, while gravity, drag and constraints only update settings. OnEnable
 * hands the body to the world and OnDisable takes it out again.
 */
#include "engine/physics/RigidBody.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"

#include <algorithm>

namespace engine {

namespace {
// Angular velocity is in degrees for callers but in radians in the field and in the world: 180
// degrees per second is stored as about 3.1416.
constexpr float kRadiansToDegrees = 57.29577951308232f;
constexpr float kDegreesToRadians = 0.017453292519943295f;
// Keeps the mass above zero, since AddForce divides by it.
constexpr float kMinMass = 1e-6f;

/// Zero on the frozen axes.
Vector3 FreeAxes(RigidBodyConstraints c, Vector3 v) {
    // With only X frozen, (3, 4, 5) becomes (0, 4, 5).
    return {HasConstraint(c, RigidBodyConstraints::FreezePositionX) ? 0.0f : v.x,
            HasConstraint(c, RigidBodyConstraints::FreezePositionY) ? 0.0f : v.y,
            HasConstraint(c, RigidBodyConstraints::FreezePositionZ) ? 0.0f : v.z};
}
} // namespace

// Null while the body has no slot, so callers need a fallback for that case.
PhysicsWorld* RigidBody::Physics() const {
    return slot_ >= 0 ? GetWorld().FindSystem<PhysicsWorld>() : nullptr;
}

void RigidBody::SetMass(float mass) {
    // Clamping comes before the comparison, so setting 0 twice requests only one rebuild.
    mass = std::max(mass, kMinMass);
    if (mass == mass_)
        return;
    mass_ = mass;
    if (PhysicsWorld* p = Physics())
        p->BodyRebuildNeeded(*this);
}

void RigidBody::SetUseGravity(bool useGravity) {
    if (useGravity == useGravity_)
        return;
    useGravity_ = useGravity;
    if (PhysicsWorld* p = Physics())
        p->BodySettingsChanged(*this);
}

void RigidBody::SetIsKinematic(bool kinematic) {
    if (kinematic == isKinematic_)
        return;
    isKinematic_ = kinematic;
    if (PhysicsWorld* p = Physics())
        p->BodyRebuildNeeded(*this);
}

void RigidBody::SetConstraints(RigidBodyConstraints constraints) {
    // Bits outside FreezeAll (126) are dropped before the comparison: 131 becomes 2, which is
    // FreezePositionX.
    constraints = static_cast<RigidBodyConstraints>(static_cast<int>(constraints) &
                                                    static_cast<int>(RigidBodyConstraints::FreezeAll));
    if (constraints == constraints_)
        return;
    constraints_ = constraints;
    if (PhysicsWorld* p = Physics())
        p->BodySettingsChanged(*this);
}

void RigidBody::SetDrag(float drag) {
    // Negative damping would add speed, so it is raised to zero.
    drag_ = std::max(drag, 0.0f);
    if (PhysicsWorld* p = Physics())
        p->BodySettingsChanged(*this);
}

void RigidBody::SetAngularDrag(float angularDrag) {
    angularDrag_ = std::max(angularDrag, 0.0f);
    if (PhysicsWorld* p = Physics())
        p->BodySettingsChanged(*this);
}

Vector3 RigidBody::Velocity() const {
    const PhysicsWorld* p = Physics();
    // The flag chooses between linear (false) and angular (true) velocity. The stored field counts
    // only while the body is not simulated.
    return p ? p->BodyVelocity(*this, false) : velocity_;
}

void RigidBody::SetVelocity(Vector3 velocity) {
    if (PhysicsWorld* p = Physics())
        p->SetBodyVelocity(*this, velocity, false);
    else
        velocity_ = velocity;
}

Vector3 RigidBody::AngularVelocity() const {
    const PhysicsWorld* p = Physics();
    return (p ? p->BodyVelocity(*this, true) : angularVelocityRadians_) * kRadiansToDegrees;
}

void RigidBody::SetAngularVelocity(Vector3 degreesPerSecond) {
    const Vector3 radians = degreesPerSecond * kDegreesToRadians;
    if (PhysicsWorld* p = Physics())
        p->SetBodyVelocity(*this, radians, true);
    else
        angularVelocityRadians_ = radians;
}

// Force and Acceleration are handed over as a force for the coming step, or collected in
// pendingForce_ while there is no simulation. Impulse and VelocityChange alter the velocity at
// once.
void RigidBody::AddForce(Vector3 force, ForceMode mode) {
    if (isKinematic_)
        return;
    switch (mode) {
    case ForceMode::Force:
    case ForceMode::Acceleration: {
        // Multiplying by the mass cancels the later division by it: an acceleration of 3 on a mass
        // of 2 is a force of 6.
        const Vector3 f = mode == ForceMode::Acceleration ? force * mass_ : force;
        if (PhysicsWorld* p = Physics())
            p->AddBodyForce(*this, f);
        else
            pendingForce_ += f;
        break;
    }
    case ForceMode::Impulse:
        // An impulse of 10 on a mass of 4 adds 2.5. Frozen axes are removed here because the
        // velocity is written directly.
        SetVelocity(Velocity() + FreeAxes(constraints_, force / mass_));
        break;
    case ForceMode::VelocityChange:
        SetVelocity(Velocity() + FreeAxes(constraints_, force));
        break;
    }
}

Vector3 RigidBody::Position() const {
    Vector3 position;
    Quaternion rotation;
    // BodyPose can fail even with a world present; the node's own pose is the answer then.
    if (const PhysicsWorld* p = Physics(); p && p->BodyPose(*this, &position, &rotation))
        return position;
    return GetNode().Position();
}

Quaternion RigidBody::Rotation() const {
    Vector3 position;
    Quaternion rotation;
    if (const PhysicsWorld* p = Physics(); p && p->BodyPose(*this, &position, &rotation))
        return rotation;
    return GetNode().Rotation();
}

void RigidBody::MovePosition(Vector3 position) {
    // The null argument marks the rotation as not part of this move; MoveRotation does the
    // reverse.
    if (PhysicsWorld* p = Physics())
        p->MoveBody(*this, &position, nullptr);
    else
        GetNode().SetPosition(position);
}

void RigidBody::MoveRotation(Quaternion rotation) {
    if (PhysicsWorld* p = Physics())
        p->MoveBody(*this, nullptr, &rotation);
    else
        GetNode().SetRotation(rotation);
}

bool RigidBody::IsSleeping() const {
    const PhysicsWorld* p = Physics();
    // A body that is not simulated counts as awake.
    return p && p->BodySleeping(*this);
}

void RigidBody::Sleep() {
    if (PhysicsWorld* p = Physics())
        p->SetBodySleeping(*this, true);
}

void RigidBody::WakeUp() {
    if (PhysicsWorld* p = Physics())
        p->SetBodySleeping(*this, false);
}

void RigidBody::OnEnable() {
    GetWorld().GetSystem<PhysicsWorld>().AddBody(*this);
}

void RigidBody::OnDisable() {
    if (PhysicsWorld* p = Physics())
        p->RemoveBody(*this);
}

} // namespace engine
