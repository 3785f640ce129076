/*
 * Moves a node at a constant rate in world or local space. Both starts go through Begin; Current
 * and Write choose the space from _isLocal.
 */
#include "ui/VantoTweenPositionDriver.h"

namespace game {

VantoTweenPositionDriver& VantoTweenPositionDriver::DoMove(engine::Vector3 target, float duration) {
    return Begin(target, duration, false);
}

VantoTweenPositionDriver& VantoTweenPositionDriver::DoLocalMove(engine::Vector3 target, float duration) {
    return Begin(target, duration, true);
}

VantoTweenPositionDriver& VantoTweenPositionDriver::Begin(engine::Vector3 target, float duration, bool isLocal) {
    // A duration of 0 or less leaves the driver idle, without snap or callback.
    tweenDuration = duration;
    _target = target;
    // Set before Current, which reads it.
    _isLocal = isLocal;
    _speed = RateFor(target - Current(), duration);
    return *this;
}

engine::Vector3 VantoTweenPositionDriver::Current() const {
    return _isLocal ? GetNode().LocalPosition() : GetNode().Position();
}

void VantoTweenPositionDriver::Write(engine::Vector3 position) {
    if (_isLocal)
        GetNode().SetLocalPosition(position);
    else
        GetNode().SetPosition(position);
}

void VantoTweenPositionDriver::Advance(float deltaSeconds) {
    // Steps from where the node is now, so an outside move shifts the path until the snap.
    Write(Current() + _speed * deltaSeconds);
}

void VantoTweenPositionDriver::SnapToTarget() {
    Write(_target);
}

} // namespace game
