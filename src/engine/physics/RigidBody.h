#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

class PhysicsWorld;

/// How RigidBody::AddForce applies its vector.
enum class ForceMode {
    /// Newtons, over the coming physics step (mass matters).
    Force,
    /// Metres per second squared, over the coming physics step (mass ignored).
    Acceleration,
    /// Newton-seconds, at once (mass matters).
    Impulse,
    /// Metres per second, at once (mass ignored).
    VelocityChange,
};

/// Bits that freeze a body's motion along or about world axes. The values match the level-data bit mask.
enum class RigidBodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};

constexpr RigidBodyConstraints operator|(RigidBodyConstraints a, RigidBodyConstraints b) {
    return static_cast<RigidBodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasConstraint(RigidBodyConstraints set, RigidBodyConstraints bit) {
    return (static_cast<int>(set) & static_cast<int>(bit)) == static_cast<int>(bit);
}

/// Makes its node a simulated body. Colliders on the node and on descendants without a nearer body form its shape;
/// the centre of mass is the volume-weighted centre of those colliders.
///
/// A dynamic body writes its pose to its node after every physics step; moving the node by code teleports the body
/// before the next step, keeping its velocity. A kinematic body is not moved by forces or contacts: it follows its
/// node (teleport) or MovePosition / MoveRotation (a sweep that pushes dynamic bodies), and other bodies bounce
/// off it.
class RigidBody final : public Component {
public:
    float Mass() const { return mass_; }
    /// Kilograms; values below 1e-6 are raised to it.
    void SetMass(float mass);
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool useGravity);
    bool IsKinematic() const { return isKinematic_; }
    /// Switching takes effect at the next physics step (or query); a body made dynamic starts at rest.
    void SetIsKinematic(bool kinematic);
    RigidBodyConstraints Constraints() const { return constraints_; }
    void SetConstraints(RigidBodyConstraints constraints);
    /// Linear damping per second: each step divides the velocity by (1 + drag · step).
    float Drag() const { return drag_; }
    void SetDrag(float drag);
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float angularDrag);

    /// Metres per second, world space.
    Vector3 Velocity() const;
    void SetVelocity(Vector3 velocity);
    /// Degrees per second about the world axes.
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(Vector3 degreesPerSecond);
    /// Kinematic bodies ignore forces.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);

    /// The pose of the body's node as the simulation last left it.
    Vector3 Position() const;
    Quaternion Rotation() const;
    /// Kinematic bodies move there during the next physics step and carry their node along after it; a dynamic body
    /// is teleported.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* Physics() const;

    float mass_ = 1.0f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    RigidBodyConstraints constraints_ = RigidBodyConstraints::None;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    // Used while the body is not simulated; the simulation owns them while it is.
    Vector3 velocity_;
    Vector3 angularVelocityRadians_;
    Vector3 pendingForce_;
    /// Index of this body's record in the physics world while it is simulated, else -1.
    int slot_ = -1;
};

} // namespace engine
