/*
 * Describes the rigid body and the colliders to the reflection layer, so that level data can be
 * read into them and written back. Each property pairs a getter with a setter, so a loaded value
 * takes the same path as one set from code. The constraint mask has its own codec, which refuses
 * integers with bits outside the freeze bits.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/assets/Reflect.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

/// The constraints bit mask: any combination of the freeze bits, nothing else.
template <>
struct FieldCodec<RigidBodyConstraints> {
    static std::string Name() { return "int (bit mask of 2, 4, 8, 16, 32, 64)"; }
    static bool Read(RigidBodyConstraints& out, const Json& j, LoadContext& ctx) {
        constexpr long long all = static_cast<long long>(RigidBodyConstraints::FreezeAll);
        long long v = 0;
        // The range alone is not enough: 1 lies between 0 and the full mask of 126, yet it is none
        // of the freeze bits, so the second test refuses it.
        if (!detail::ReadInteger(j, 0, all, v) || (v & ~all) != 0)
            return ctx.Expected(Name(), j);
        out = static_cast<RigidBodyConstraints>(v);
        return true;
    }
    static Json Write(const RigidBodyConstraints& v, const DumpContext&) { return static_cast<int>(v); }
    static void Copy(const RigidBodyConstraints& s, RigidBodyConstraints& d, const RefRemap& r) {
        detail::PlainCopy(s, d, r);
    }
};

void RegisterPhysicsTypes() {
    // The initialiser of a function-local static runs once, even when first calls race; later
    // calls skip the registration.
    static const bool done = [] {
        // "constraints" is the bit mask of RigidBodyConstraints: 2/4/8 freeze position x/y/z, 16/32/64 rotation.
        RegisterComponent<RigidBody>("RigidBody")
            .Property("mass", &RigidBody::Mass, &RigidBody::SetMass)
            .Property("useGravity", &RigidBody::UseGravity, &RigidBody::SetUseGravity)
            .Property("isKinematic", &RigidBody::IsKinematic, &RigidBody::SetIsKinematic)
            .Property("constraints", &RigidBody::Constraints, &RigidBody::SetConstraints)
            .Property("drag", &RigidBody::Drag, &RigidBody::SetDrag)
            .Property("angularDrag", &RigidBody::AngularDrag, &RigidBody::SetAngularDrag);
        // The isTrigger accessors are members of the base class Collider, so their pointer types
        // differ from those of the subclass's own accessors.
        RegisterComponent<BoxCollider>("BoxCollider")
            .Property("center", &BoxCollider::Center, &BoxCollider::SetCenter)
            .Property("size", &BoxCollider::Size, &BoxCollider::SetSize)
            .Property<bool>("isTrigger", &Collider::IsTrigger, &Collider::SetIsTrigger);
        RegisterComponent<SphereCollider>("SphereCollider")
            .Property("center", &SphereCollider::Center, &SphereCollider::SetCenter)
            .Property("radius", &SphereCollider::Radius, &SphereCollider::SetRadius)
            .Property<bool>("isTrigger", &Collider::IsTrigger, &Collider::SetIsTrigger);
        // A mesh set here carries no bake handed over with it; its collision data is found by
        // version or baked when the shape is built.
        RegisterComponent<MeshCollider>("MeshCollider")
            .Property("mesh", &MeshCollider::GetMesh, &MeshCollider::SetMesh)
            .Property("convex", &MeshCollider::Convex, &MeshCollider::SetConvex)
            .Property<bool>("isTrigger", &Collider::IsTrigger, &Collider::SetIsTrigger);
        return true;
    }();
    (void)done;
}

} // namespace engine
