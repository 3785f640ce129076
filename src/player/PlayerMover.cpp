#include "player/PlayerMover.h"

#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "player/FloatingJoystick.h"
#include "player/FollowCamera.h"
#include "player/IItemAttractor.h"

#include <algorithm>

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

    FollowCamera* follow = cameraFollow.GetAlive();
    if (!follow)
        return;
    follow->targetPosition = rig->Position();

    if (IItemAttractor* collector =
            GetNode().FindComponent<IItemAttractor>([this](IItemAttractor& c) { return c.AttractorRules() == rules_; }))
        collector->AttractNearbyItems();
}

} // namespace game
