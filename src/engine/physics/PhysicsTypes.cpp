#include "engine/physics/PhysicsTypes.h"

#include "engine/assets/Reflect.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

void RegisterPhysicsTypes() {
    static const bool done = [] {
        // "constraints" is the bit mask of RigidBodyConstraints: 2/4/8 freeze position x/y/z, 16/32/64 rotation.
        RegisterComponent<RigidBody>("RigidBody")
            .Property("mass", &RigidBody::Mass, &RigidBody::SetMass)
            .Property("useGravity", &RigidBody::UseGravity, &RigidBody::SetUseGravity)
            .Property("isKinematic", &RigidBody::IsKinematic, &RigidBody::SetIsKinematic)
            .Property("constraints", &RigidBody::Constraints, &RigidBody::SetConstraints)
            .Property("drag", &RigidBody::Drag, &RigidBody::SetDrag)
            .Property("angularDrag", &RigidBody::AngularDrag, &RigidBody::SetAngularDrag);
        RegisterComponent<BoxCollider>("BoxCollider")
            .Property("center", &BoxCollider::Center, &BoxCollider::SetCenter)
            .Property("size", &BoxCollider::Size, &BoxCollider::SetSize)
            .Property<bool>("isTrigger", &Collider::IsTrigger, &Collider::SetIsTrigger);
        RegisterComponent<SphereCollider>("SphereCollider")
            .Property("center", &SphereCollider::Center, &SphereCollider::SetCenter)
            .Property("radius", &SphereCollider::Radius, &SphereCollider::SetRadius)
            .Property<bool>("isTrigger", &Collider::IsTrigger, &Collider::SetIsTrigger);
        RegisterComponent<MeshCollider>("MeshCollider")
            .Property("mesh", &MeshCollider::GetMesh, &MeshCollider::SetMesh)
            .Property("convex", &MeshCollider::Convex, &MeshCollider::SetConvex)
            .Property<bool>("isTrigger", &Collider::IsTrigger, &Collider::SetIsTrigger);
        return true;
    }();
    (void)done;
}

} // namespace engine
