#include "ui/VantoTweenDriverBase.h"

#include "engine/scene/World.h"

namespace game {

namespace {
// Subtracting float frame times leaves residues of a few ulps (0.5 - 5 × 0.1 is 1.5e-8, not 0); without this a
// change would run one extra frame and overshoot before its snap.
constexpr float kFinishTolerance = 1e-5f;
} // namespace

VantoTweenDriverBase& VantoTweenDriverBase::OnComplete(std::function<void()> callback) {
    _onComplete = std::move(callback);
    return *this;
}

VantoTweenDriverBase& VantoTweenDriverBase::ClearCompleteAction() {
    _onComplete = nullptr;
    return *this;
}

void VantoTweenDriverBase::InvokeCompleteAction() {
    if (!_onComplete)
        return;
    // A copy: the callback may set a new completion on this driver while it runs.
    const std::function<void()> callback = _onComplete;
    callback();
}

void VantoTweenDriverBase::Update() {
    if (tweenDuration <= 0.0f)
        return;
    const float dt = GetWorld().GetTime().deltaTime;
    Advance(dt);
    tweenDuration -= dt;
    if (tweenDuration <= kFinishTolerance) {
        tweenDuration = 0.0f;
        SnapToTarget();
        InvokeCompleteAction();
    }
}

} // namespace game
