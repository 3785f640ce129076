#pragma once

#include "engine/core/Event.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "player/RuleSet.h"

namespace game {

class FloatingJoystick;
class FollowCamera;

/// Turns the joystick's offsets into movement of the player rig (the parent of the mover's node): every frame it
/// smooths a velocity toward the joystick direction seen from the camera's heading and turns the rig; every physics
/// step it moves the rig, hands its position to the follow camera and lets the collector pull items in.
/// Shared by MovePlayer and N_MovePlayer, which differ only in the rule set whose components they address.
class PlayerMover : public engine::Component {
public:
    static constexpr float kDefaultSpeed = 0.005f;
    /// Longest velocity, in joystick reference units.
    static constexpr float kMaxVelocity = 95.0f;
    /// Smoothing rate per second of the velocity and the turn.
    static constexpr float kResponse = 10.0f;
    /// The rig turns only while the velocity is longer than this.
    static constexpr float kTurnThreshold = 0.01f;
    /// Push-outs per physics step: enough for a corner of two walls and a post beside them.
    static constexpr int kMaxPushes = 4;
    /// Obstacle faces whose normal leans less than this toward the ground plane do not push the rig.
    static constexpr float kLowestFlatNormal = 0.3f;
    /// Depths below this, in metres, count as touching: a push just made leaves the rig there.
    static constexpr float kContactSlop = 1e-3f;

    /// World units per second for each reference unit of velocity.
    float speed = kDefaultSpeed;
    /// The box, in the rig's space, that obstacles keep clear of: the truck's body from its scoop to its tailboard,
    /// above the ground. A zero size lets the rig pass through everything.
    engine::Vector3 footprintCenter{0.0f, 0.3f, -0.3f};
    engine::Vector3 footprintSize{1.1f, 0.6f, 3.0f};

    /// The joystick's per-frame handler.
    void OnJoystickMove(engine::Vector2 offset);
    /// Stops reacting to the joystick (at a win).
    void DetachJoystick();

    engine::Vector3 Velocity() const { return velocity; }
    RuleSet Rules() const { return rules_; }

protected:
    explicit PlayerMover(RuleSet rules) : rules_(rules) {}
    /// Subscribes to the rule set's joystick, then finds the follow camera on the same node.
    void Start() override;
    /// The move step.
    void FixedUpdate() override;
    void OnDestroy() override;
    /// Pushes the rig out of the obstacles its footprint sinks into, across the ground only, so that a move into a
    /// wall keeps just its part along the wall.
    void KeepOutOfObstacles(engine::Node& rig);

    engine::Vector3 velocity;
    engine::Handle<FollowCamera> cameraFollow;

private:
    RuleSet rules_;
    engine::Handle<FloatingJoystick> joystick_;
    engine::EventToken joystickToken_ = 0;
};

} // namespace game
