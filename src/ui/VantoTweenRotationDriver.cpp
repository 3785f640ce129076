/*
 * Turns a node at a constant rate in Euler angles, world or local. The whole-vector starts call
 * Begin, while the single-axis starts first fill the other two axes from the node; Advance then
 * steps the driver's own _now and writes it out.
 */
#include "ui/VantoTweenRotationDriver.h"

namespace game {

namespace {
// Axis 0 is x, 1 is y and 2 is z: (10, 20, 30) with axis 1 and angle 90 gives (10, 90, 30).
engine::Vector3 WithAxis(engine::Vector3 euler, int axis, float angle) {
    euler[axis] = angle;
    return euler;
}
} // namespace

VantoTweenRotationDriver& VantoTweenRotationDriver::DoEuler(engine::Vector3 target, float duration) {
    return Begin(target, duration, false);
}
VantoTweenRotationDriver& VantoTweenRotationDriver::DoEulerX(float angle, float duration) {
    // The space is passed in because _isLocal still describes the previous start. The other axes
    // are targeted at their present angles, which ends any turn they were making.
    return DoEuler(WithAxis(Current(false), 0, angle), duration);
}
VantoTweenRotationDriver& VantoTweenRotationDriver::DoEulerY(float angle, float duration) {
    return DoEuler(WithAxis(Current(false), 1, angle), duration);
}
VantoTweenRotationDriver& VantoTweenRotationDriver::DoEulerZ(float angle, float duration) {
    return DoEuler(WithAxis(Current(false), 2, angle), duration);
}

VantoTweenRotationDriver& VantoTweenRotationDriver::DoLocalEuler(engine::Vector3 target, float duration) {
    return Begin(target, duration, true);
}
VantoTweenRotationDriver& VantoTweenRotationDriver::DoLocalEulerX(float angle, float duration) {
    return DoLocalEuler(WithAxis(Current(true), 0, angle), duration);
}
VantoTweenRotationDriver& VantoTweenRotationDriver::DoLocalEulerY(float angle, float duration) {
    return DoLocalEuler(WithAxis(Current(true), 1, angle), duration);
}
VantoTweenRotationDriver& VantoTweenRotationDriver::DoLocalEulerZ(float angle, float duration) {
    return DoLocalEuler(WithAxis(Current(true), 2, angle), duration);
}

VantoTweenRotationDriver& VantoTweenRotationDriver::Begin(engine::Vector3 target, float duration, bool isLocal) {
    tweenDuration = duration;
    _target = target;
    _isLocal = isLocal;
    _now = Current(isLocal);
    // From 350 to 10 in 2 s the rate is -170 per second, so _now is 180 after one second.
    _speed = RateFor(target - _now, duration);
    return *this;
}

engine::Vector3 VantoTweenRotationDriver::Current(bool isLocal) const {
    return isLocal ? GetNode().LocalEulerAngles() : GetNode().EulerAngles();
}

void VantoTweenRotationDriver::Write(engine::Vector3 euler) {
    if (_isLocal)
        GetNode().SetLocalEulerAngles(euler);
    else
        GetNode().SetEulerAngles(euler);
}

void VantoTweenRotationDriver::Advance(float deltaSeconds) {
    _now += _speed * deltaSeconds;
    Write(_now);
}

void VantoTweenRotationDriver::SnapToTarget() {
    _now = _target;
    Write(_target);
}

} // namespace game
