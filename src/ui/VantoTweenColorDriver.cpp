/*
 * Changes an image's colour at a constant rate per channel. DoFade goes through DoColor, which
 * takes the starting colour; the base class's Update then drives Advance and SnapToTarget.
 */
#include "ui/VantoTweenColorDriver.h"

namespace game {

namespace {
engine::Vector4 ToVector(engine::Color c) {
    return {c.r, c.g, c.b, c.a};
}
engine::Color ToColor(engine::Vector4 v) {
    return {v.x, v.y, v.z, v.w};
}
} // namespace

engine::Image* VantoTweenColorDriver::FindImage() {
    if (!_image.Alive())
        _image = GetComponent<engine::Image>();
    return _image.GetAlive();
}

VantoTweenColorDriver& VantoTweenColorDriver::DoColor(engine::Color target, float duration) {
    engine::Image* image = FindImage();
    if (!image)
        return *this;
    tweenDuration = duration;
    _target = target;
    _targetColor = ToVector(target);
    // Steps add to this copy, not to the image, so a colour set from outside during the run is
    // overwritten at the next step.
    _nowColor = ToVector(image->color);
    _speed = RateFor(_targetColor - _nowColor, duration);
    return *this;
}

VantoTweenColorDriver& VantoTweenColorDriver::DoFade(float alpha, float duration) {
    engine::Image* image = FindImage();
    if (!image)
        return *this;
    // A fade started during a DoColor holds red, green and blue where they stand. Alpha 1 to 0 in
    // 0.5 s runs at -2 per second.
    engine::Color target = image->color;
    target.a = alpha;
    return DoColor(target, duration);
}

void VantoTweenColorDriver::Advance(float deltaSeconds) {
    engine::Image* image = FindImage();
    if (!image)
        return;
    _nowColor = _nowColor + _speed * deltaSeconds;
    image->color = ToColor(_nowColor);
}

void VantoTweenColorDriver::SnapToTarget() {
    if (engine::Image* image = FindImage())
        image->color = ToColor(_targetColor);
}

} // namespace game
