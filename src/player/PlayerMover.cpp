#include "player/PlayerMover.h"

#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "player/FloatingJoystick.h"
#include "player/FollowCamera.h"
#include "player/IItemAttractor.h"
#include "player/PlayerStrings.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace game {

void PlayerMover::Start() {
    FloatingJoystick* joystick = FloatingJoystick::InstanceOf(rules_);
    if (!joystick)
        return;
    joystick_ = engine::Handle<FloatingJoystick>(joystick);
    // The joystick outlives level content: a destroyed mover must never be called.
    joystickToken_ = joystick->onMove.Add([self = engine::Handle<PlayerMover>(this)](engine::Vector2 offset) {
        if (PlayerMover* mover = self.GetAlive())
            mover->OnJoystickMove(offset);
    });
    cameraFollow = engine::Handle<FollowCamera>(FollowCamera::On(GetNode(), rules_));
}

void PlayerMover::DetachJoystick() {
    if (FloatingJoystick* joystick = joystick_.Get())
        joystick->onMove.Remove(joystickToken_);
    joystick_.Reset();
    joystickToken_ = 0;
}

void PlayerMover::OnDestroy() {
    DetachJoystick();
}

void PlayerMover::OnJoystickMove(engine::Vector2 offset) {
    engine::World& world = GetWorld();
    engine::Camera* camera = engine::Camera::Main(world);
    if (!camera)
        return;
    const float dt = world.GetTime().deltaTime;
    const float yaw = camera->GetNode().LocalEulerAngles().y;
    const engine::Vector3 target =
        engine::Quaternion::AngleAxis(yaw, engine::Vector3::Up()) * engine::Vector3(offset.x, 0.0f, offset.y);
    const float factor = std::min(dt * kResponse, 1.0f);
    velocity = engine::Vector3::Lerp(velocity, target, factor);

    if (velocity.Magnitude() > kTurnThreshold) {
        engine::Node* rig = GetNode().Parent();
        if (!rig)
            return;
        const engine::Quaternion heading = engine::Quaternion::LookRotation(velocity, engine::Vector3::Up());
        rig->SetRotation(engine::Quaternion::Lerp(rig->Rotation(), heading, factor));
    }
    if (velocity.Magnitude() > kMaxVelocity)
        velocity = velocity.Normalized() * kMaxVelocity;
}

void PlayerMover::FixedUpdate() {
    engine::Node* rig = GetNode().Parent();
    if (!rig)
        return;
    const float h = GetWorld().GetTime().deltaTime;
    // Direction transforms use rotation only, so the world displacement is velocity × h × speed at any rig scale.
    rig->Translate(rig->InverseTransformDirection(velocity) * h * speed, engine::Space::Self);
    KeepOutOfObstacles(*rig);

    FollowCamera* follow = cameraFollow.GetAlive();
    if (!follow)
        return;
    follow->targetPosition = rig->Position();

    if (IItemAttractor* collector =
            GetNode().FindComponent<IItemAttractor>([this](IItemAttractor& c) { return c.AttractorRules() == rules_; }))
        collector->AttractNearbyItems();
}

void PlayerMover::KeepOutOfObstacles(engine::Node& rig) {
    if (footprintSize.x <= 0.0f || footprintSize.y <= 0.0f || footprintSize.z <= 0.0f)
        return;
    const std::string obstacleTag = PlayerStrings::ObstacleTag();
    const engine::Vector3 scale = rig.LossyScale();
    const engine::Vector3 halfExtents =
        engine::Vector3::Scale(footprintSize * 0.5f, {std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    for (int push = 0; push < kMaxPushes; ++push) {
        const std::vector<engine::Penetration> found = engine::Physics::ComputePenetrations(
            GetWorld(), rig.TransformPoint(footprintCenter), halfExtents, rig.Rotation());
        engine::Vector3 way;
        float distance = 0.0f;
        for (const engine::Penetration& p : found) {
            if (p.depth < kContactSlop || p.collider->IsTrigger() || !p.collider->GetNode().CompareTag(obstacleTag))
                continue;
            // Leaving across the ground takes depth / cos(slope) along it; a face that looks almost straight up or
            // down (the top of something low) offers no way out across the ground and is passed over.
            const engine::Vector3 across(p.normal.x, 0.0f, p.normal.z);
            const float flat = across.Magnitude();
            if (flat < kLowestFlatNormal)
                continue;
            const float needed = p.depth / flat;
            // The shallowest first: where two boxes of a wall meet, the next box's end face must not push the rig
            // back along the wall before the push off their shared face has cleared both.
            if (distance == 0.0f || needed < distance) {
                distance = needed;
                way = across / flat;
            }
        }
        if (distance <= 0.0f)
            return;
        rig.SetPosition(rig.Position() + way * distance);
    }
}

} // namespace game
