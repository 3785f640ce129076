/*
 * Moves a rectangle's anchored position at a constant rate. A DoAnchorPos call sets the time,
 * target and rate; the base class's Update then calls Advance each frame and SnapToTarget at the
 * end.
 */
#include "ui/VantoTweenAnchorPosDriver.h"

namespace game {

engine::RectTransform* VantoTweenAnchorPosDriver::FindRect() {
    // Looked up again only when the kept handle is no longer alive.
    if (!_rectTransform.Alive())
        _rectTransform = GetComponent<engine::RectTransform>();
    return _rectTransform.GetAlive();
}

VantoTweenAnchorPosDriver& VantoTweenAnchorPosDriver::DoAnchorPos(engine::Vector2 target, float duration) {
    engine::RectTransform* rect = FindRect();
    if (!rect)
        return *this;
    tweenDuration = duration;
    _target = target;
    // From x 100 to 300 in 0.5 s the rate is 400 per second.
    _speed = RateFor(target - rect->anchoredPosition, duration);
    return *this;
}

VantoTweenAnchorPosDriver& VantoTweenAnchorPosDriver::DoAnchorPosX(float value, float duration) {
    engine::RectTransform* rect = FindRect();
    if (!rect)
        return *this;
    // The current y becomes the target y, so this ends a vertical move still running.
    return DoAnchorPos({value, rect->anchoredPosition.y}, duration);
}

VantoTweenAnchorPosDriver& VantoTweenAnchorPosDriver::DoAnchorPosY(float value, float duration) {
    engine::RectTransform* rect = FindRect();
    if (!rect)
        return *this;
    return DoAnchorPos({rect->anchoredPosition.x, value}, duration);
}

void VantoTweenAnchorPosDriver::Advance(float deltaSeconds) {
    if (engine::RectTransform* rect = FindRect())
        rect->anchoredPosition += _speed * deltaSeconds;
}

void VantoTweenAnchorPosDriver::SnapToTarget() {
    if (engine::RectTransform* rect = FindRect())
        rect->anchoredPosition = _target;
}

} // namespace game
