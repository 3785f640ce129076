#pragma once

#include "engine/canvas/RectTransform.h"
#include "engine/math/Vector2.h"
#include "ui/VantoTweenDriverBase.h"

namespace game {

/// Drives the anchored position of the node's rectangle. Without a rectangle a start does nothing.
class VantoTweenAnchorPosDriver final : public VantoTweenDriverBase {
public:
    VantoTweenAnchorPosDriver& DoAnchorPos(engine::Vector2 target, float duration);
    VantoTweenAnchorPosDriver& DoAnchorPosX(float value, float duration);
    VantoTweenAnchorPosDriver& DoAnchorPosY(float value, float duration);

protected:
    void Advance(float deltaSeconds) override;
    void SnapToTarget() override;

private:
    engine::RectTransform* FindRect();

    engine::Handle<engine::RectTransform> _rectTransform;
    engine::Vector2 _target;
    engine::Vector2 _speed;
};

} // namespace game
