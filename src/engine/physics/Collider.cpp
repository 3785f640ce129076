/*
 * Connects a collider to its world's PhysicsWorld: enabling adds it, disabling removes it, and
 * shape edits are passed on in between. A negative slot_ means there is nothing to notify, so
 * setters may run before the collider is enabled.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/World.h"

namespace engine {

PhysicsWorld* Collider::Physics() const {
    return GetWorld().FindSystem<PhysicsWorld>();
}

void Collider::SetIsTrigger(bool trigger) {
    if (trigger == isTrigger_)
        return;
    isTrigger_ = trigger;
    ShapeChanged();
}

RigidBody* Collider::AttachedRigidBody() const {
    // The search starts at the collider's own node, so the nearest active body wins and disabled
    // ones are passed over.
    for (const Node* n = &GetNode(); n; n = n->Parent())
        for (auto* body : n->GetComponents<RigidBody>())
            if (body->IsActiveAndEnabled())
                return body;
    return nullptr;
}

Bounds Collider::GetBounds() const {
    if (PhysicsWorld* physics = slot_ >= 0 ? Physics() : nullptr)
        return physics->ColliderBounds(*this);
    // Without a physics entry the result is a zero-size box at the node's position.
    return Bounds(GetNode().Position(), Vector3{});
}

void Collider::OnEnable() {
    GetWorld().GetSystem<PhysicsWorld>().AddCollider(*this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* physics = slot_ >= 0 ? Physics() : nullptr)
        physics->RemoveCollider(*this);
}

void Collider::ShapeChanged() {
    if (PhysicsWorld* physics = slot_ >= 0 ? Physics() : nullptr)
        physics->ColliderChanged(*this);
}

} // namespace engine
