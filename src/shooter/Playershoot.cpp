#include "shooter/Playershoot.h"

#include "engine/audio/Sounds.h"
#include "engine/canvas/Text.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "shooter/Bullet.h"
#include "shooter/ShooterAxes.h"
#include "shooter/ShooterStrings.h"

#include <cmath>
#include <string>

namespace shooter {

void Playershoot::Awake() {
    ShooterAxes::Bind(GetWorld().GetInput());
}

void Playershoot::Start() {
    // Euler angles as the engine reports them, each in [0, 360): a pitch placed at -10 reads 350, and the first
    // step clamps it to the lower limit. That jump is kept on purpose.
    const engine::Vector3 euler = GetNode().LocalEulerAngles();
    yaw = euler.y;
    pitch = euler.x;
    GetWorld().GetInput().RequestPointerLock(true);
    shotPower = engine::Mathf::Clamp(shotPower, kMinShotPower, kMaxShotPower);
    engine::Text* text = powerText.GetAlive();
    if (!text)
        return;
    text->text = std::to_string(shotPower) + ShooterStrings::StartPowerSuffix();
}

void Playershoot::Update() {
    engine::World& world = GetWorld();
    const engine::Input& input = world.GetInput();
    const float deltaTime = world.GetTime().deltaTime;
    Move(deltaTime);
    Look(deltaTime);
    if (input.GetMouseButtonDown(0) && !Fire())
        return;
    if (input.GetKeyDown(engine::KeyCode::Escape))
        TogglePointerLock();
    if (const float axis = input.GetAxis(ShooterStrings::PowerAxis()); axis != 0.0f)
        ChangePower(axis);
}

void Playershoot::Move(float deltaTime) {
    const engine::Input& input = GetWorld().GetInput();
    engine::Node& node = GetNode();
    const engine::Vector3 m = node.Forward() * input.GetAxis(ShooterStrings::ForwardAxis()) +
                              node.Right() * input.GetAxis(ShooterStrings::SidewaysAxis());
    const engine::Vector3 step = m * (deltaTime * moveSpeed);
    engine::Vector3 p = node.Position() + engine::Vector3(0.0f, step.y, 0.0f);
    const engine::Vector3 level(step.x, 0.0f, step.z);
    const float length = level.Magnitude();
    // A body already caught in something (a crate fell onto it) walks freely until it is out.
    if (bodyRadius <= 0.0f || length <= 0.0f || Blocked(p)) {
        node.SetPosition(p + level);
        return;
    }
    // Short pieces, so that a fast step cannot pass through a thin wall; each blocked piece keeps what it can of
    // its two level axes, which slides the body along the face it met.
    const int pieces = static_cast<int>(std::ceil(length / (0.5f * bodyRadius)));
    const engine::Vector3 piece = level / static_cast<float>(pieces);
    for (int i = 0; i < pieces; ++i) {
        if (!Blocked(p + piece)) {
            p += piece;
            continue;
        }
        const engine::Vector3 alongX(piece.x, 0.0f, 0.0f);
        const engine::Vector3 alongZ(0.0f, 0.0f, piece.z);
        if (piece.x != 0.0f && !Blocked(p + alongX))
            p += alongX;
        if (piece.z != 0.0f && !Blocked(p + alongZ))
            p += alongZ;
    }
    node.SetPosition(p);
}

bool Playershoot::Blocked(engine::Vector3 eye) {
    engine::PhysicsWorld& physics = GetWorld().GetSystem<engine::PhysicsWorld>();
    const engine::Node& self = GetNode();
    // The lowest sphere clears the ground it stands on by a few centimetres.
    constexpr float kFootClearance = 0.05f;
    const float low = eye.y - bodyHeight + kFootClearance + bodyRadius;
    const float high = eye.y - bodyRadius;
    const int spheres = high > low ? 1 + static_cast<int>(std::ceil((high - low) / bodyRadius)) : 1;
    for (int i = 0; i < spheres; ++i) {
        const float t = spheres > 1 ? static_cast<float>(i) / static_cast<float>(spheres - 1) : 0.0f;
        const engine::Vector3 center(eye.x, spheres > 1 ? low + (high - low) * t : eye.y, eye.z);
        physics.OverlapSphere(center, bodyRadius, overlaps_, engine::QueryTriggers::Ignore);
        for (const engine::Collider* c : overlaps_) {
            const engine::Node& other = c->GetNode();
            if (&other == &self || other.IsChildOf(self) || other.GetComponent<Bullet>())
                continue;
            return true;
        }
    }
    return false;
}

void Playershoot::Look(float deltaTime) {
    const engine::Input& input = GetWorld().GetInput();
    yaw += input.GetAxis(ShooterStrings::LookHorizontalAxis()) * lookSpeed * deltaTime;
    pitch -= input.GetAxis(ShooterStrings::LookVerticalAxis()) * lookSpeed * deltaTime;
    pitch = engine::Mathf::Clamp(pitch, -pitchLimit, pitchLimit);
    GetNode().SetRotation(engine::Quaternion::Euler(pitch, yaw, 0.0f));
}

bool Playershoot::Fire() {
    GetWorld().GetInput().RequestPointerLock(true);
    const engine::Node* original = bulletTemplate.GetAlive();
    // Checked on the template, so that a shot that cannot fly leaves no stray copy behind.
    if (!original || !original->GetComponent<Bullet>() || !original->GetComponent<engine::RigidBody>())
        return false;
    engine::Node& copy = engine::Instantiate(*original, nullptr, true);
    const engine::Node& self = GetNode();
    copy.SetPose(self.Position(), self.Rotation());
    copy.SetActive(true);
    Bullet* bullet = copy.GetComponent<Bullet>();
    if (!bullet)
        return false;
    bullet->Launch(kSpeedPerPower * static_cast<float>(shotPower));
    engine::Sounds::Play(GetWorld(), engine::Sound::Shot, 0.8f);
    return true;
}

void Playershoot::TogglePointerLock() {
    engine::Input& input = GetWorld().GetInput();
    // What was asked this frame counts: a shot that locked the pointer is released by an Escape in the same frame.
    input.RequestPointerLock(!input.PointerLockWanted());
}

void Playershoot::ChangePower(float axis) {
    shotPower = engine::Mathf::Clamp(shotPower + (axis > 0.0f ? 1 : -1), kMinShotPower, kMaxShotPower);
    engine::Text* text = powerText.GetAlive();
    if (!text)
        return;
    text->text = std::to_string(shotPower) + ShooterStrings::ChangedPowerSuffix();
}

} // namespace shooter
