#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <cstdint>
#include <vector>

namespace engine {
class Collider;
class Text;
} // namespace engine

namespace shooter {

/// A first-person keyboard-and-mouse controller: walks along its node's forward and right directions, looks with
/// two axes under a pitch limit, fires copies of a projectile template on the left mouse button and keeps a shot
/// power between 1 and 10 that sets their launch speed. The pointer starts locked; Escape toggles the lock and
/// every shot locks it again. Its body, an upright column of spheres from the feet to the eye, is stopped by the
/// colliders it walks into and slides along them; only the level part of a step is held back.
class Playershoot final : public engine::Component {
public:
    static constexpr std::int32_t kMinShotPower = 1;
    static constexpr std::int32_t kMaxShotPower = 10;
    /// Launch speed per unit of shot power, metres per second.
    static constexpr float kSpeedPerPower = 2.0f;

    /// Copied for each shot; the template must carry a Bullet and a RigidBody. It may sit inactive in the scene:
    /// a shot's copy is active.
    engine::Handle<engine::Node> bulletTemplate;
    std::int32_t shotPower = 2;
    engine::Handle<engine::Text> powerText;
    /// Degrees per second per unit of a look axis.
    float lookSpeed = 100.0f;
    /// Largest pitch up or down, degrees.
    float pitchLimit = 80.0f;
    /// Current rotation about the vertical axis, degrees.
    float yaw = 0.0f;
    /// Current rotation about the sideways axis, degrees (positive looks down).
    float pitch = 0.0f;
    /// World units per second per unit of a movement axis.
    float moveSpeed = 2.0f;
    /// Radius of the body, metres; zero walks through everything.
    float bodyRadius = 0.3f;
    /// From the feet to the eye (the node), metres.
    float bodyHeight = 1.6f;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Move(float deltaTime);
    /// Whether the body standing with its eye at `eye` overlaps a solid collider other than its own or a shot's.
    bool Blocked(engine::Vector3 eye);
    void Look(float deltaTime);
    /// False when the shot could not be made; the rest of the frame's step is skipped then.
    bool Fire();
    void TogglePointerLock();
    void ChangePower(float axis);

    /// Kept between frames so that the overlap queries of a step allocate nothing.
    std::vector<engine::Collider*> overlaps_;
};

} // namespace shooter
