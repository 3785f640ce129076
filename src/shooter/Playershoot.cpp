#include "shooter/Playershoot.h"

#include "engine/audio/Sounds.h"
#include "engine/canvas/Text.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "shooter/Bullet.h"
#include "shooter/ShooterAxes.h"
#include "shooter/ShooterStrings.h"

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
    node.SetPosition(node.Position() + m * (deltaTime * moveSpeed));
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
