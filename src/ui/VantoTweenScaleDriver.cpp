/*
 * Scales a node at a constant rate: DoScale derives the rate from the scale at call time, Advance
 * applies it per frame, and SnapToTarget writes the exact target.
 */
#include "ui/VantoTweenScaleDriver.h"

namespace game {

VantoTweenScaleDriver& VantoTweenScaleDriver::DoScale(engine::Vector3 target, float duration) {
    tweenDuration = duration;
    _target = target;
    _speed = RateFor(target - GetNode().LocalScale(), duration);
    return *this;
}

void VantoTweenScaleDriver::Advance(float deltaSeconds) {
    GetNode().SetLocalScale(GetNode().LocalScale() + _speed * deltaSeconds);
}

void VantoTweenScaleDriver::SnapToTarget() {
    GetNode().SetLocalScale(_target);
}

} // namespace game
