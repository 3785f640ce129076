/*
 * Keeps a camera at an offset from a followed position and glides it between a default and a close
 * view. Awake records the camera's placement as the default view and derives the close one from
 * it. Switching views never sets the position directly: it tweens viewOffset, which Update adds in
 * each frame, while a second tween turns the camera node itself.
 */
#include "player/FollowCamera.h"

#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenEngine.h"
#include "engine/tween/TweenShortcuts.h"
#include "player/CameraFollow.h"
#include "player/N_CameraFollow.h"
#include "player/PlayerStrings.h"

#include <cmath>

namespace game {

const FollowCamera::Constants CameraFollow::kConstants{
    RuleSet::First, true, {0.0f, -0.2f, -0.4f}, {42.122f, -0.42f, 0.0f}};
const FollowCamera::Constants N_CameraFollow::kConstants{
    RuleSet::Second, false, {0.0f, -0.2f, 1.0f}, {55.0f, -0.42f, 0.0f}};

FollowCamera* FollowCamera::On(const engine::Node& node, RuleSet rules) {
    for (FollowCamera* follow : node.GetComponents<FollowCamera>())
        if (follow->constants_->rules == rules)
            return follow;
    return nullptr;
}

// The time depends on the current height offset h, so an interrupted glide gets a fitting length.
// With fy = -0.5, h = 0 gives 1 second and h = -0.42 gives 0.21 / -0.525 + 1 = 0.6.
float FollowCamera::CloseViewSeconds(float h, float fy) {
    return (h * -0.5f) / (fy * 1.05f) + 1.0f;
}

float FollowCamera::DefaultViewSeconds(float h, float fy) {
    return ((h * 0.5f) / (fy * 1.05f)) * 2.0f;
}

void FollowCamera::Awake() {
    engine::World& world = GetWorld();
    engine::Node* camera = nullptr;
    if (constants_->cameraByTag) {
        camera = world.FindWithTag(PlayerStrings::CameraTag());
    } else if (engine::Camera* main = engine::Camera::Main(world)) {
        camera = &main->GetNode();
    }
    // Without a camera the handle stays unset, and Update and both switches then leave the view
    // alone.
    if (!camera)
        return;
    cameraNode = engine::Handle<engine::Node>(camera);
    followOffset = camera->Position() - GetNode().Position();
    defaultRotation = camera->Rotation();
    closeViewOffset = camera->Forward() * kCloseViewReach + constants_->closeViewShift;
    closeViewEuler = constants_->closeViewEuler;
}

void FollowCamera::Update() {
    // The position is rewritten from its three parts every frame, so a move made directly on the
    // camera node does not last; shift viewOffset instead.
    if (engine::Node* camera = cameraNode.GetAlive())
        camera->SetPosition((targetPosition + followOffset) + viewOffset);
}

// Runs before each new glide so that an old tween does not write the same offset or rotation as
// its successor. viewOffset keeps the value it had reached, and the next glide starts there.
void FollowCamera::KillViewTweens() {
    offsetTween.Kill();
    rotationTween.Kill();
}

void FollowCamera::SwitchToCloseView() {
    KillViewTweens();
    engine::Node* camera = cameraNode.GetAlive();
    if (!camera)
        return;
    StartGlide(closeViewOffset, engine::Quaternion::Euler(closeViewEuler),
               CloseViewSeconds(viewOffset.y, camera->Forward().y));
}

void FollowCamera::SwitchToDefaultView() {
    KillViewTweens();
    engine::Node* camera = cameraNode.GetAlive();
    if (!camera)
        return;
    StartGlide(engine::Vector3::Zero(), defaultRotation, DefaultViewSeconds(viewOffset.y, camera->Forward().y));
}

void FollowCamera::StartGlide(engine::Vector3 offset, engine::Quaternion rotation, float seconds) {
    // A camera that does not look down makes the formulas negative or non-finite: jump to the view at once.
    if (!std::isfinite(seconds) || seconds < 0.0f)
        seconds = 0.0f;
    // The tween writes a field of this component, so the component is its target and the tween
    // ends with it.
    offsetTween = GetWorld()
                      .GetSystem<engine::TweenEngine>()
                      .To(viewOffset, offset, seconds)
                      .SetEase(engine::Ease::OutQuad)
                      .SetTarget(*this);
    // Shares the offset's duration and easing so that both arrive together. The handle is
    // dereferenced unchecked, so callers must first have found the camera alive.
    rotationTween = engine::tween::LocalRotate(*cameraNode.Get(), rotation, seconds).SetEase(engine::Ease::OutQuad);
}

} // namespace game
