#pragma once

#include "engine/canvas/Image.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

#include <functional>

namespace game {

/// One coin sprite of the coin-fly effect: flies along a quadratic Bézier curve to a target node, calls its arrival
/// callback, then grows and fades out and deactivates its node, which returns it to its panel's pool.
class CoinTween final : public engine::Component {
public:
    /// The coin's image, taken at creation.
    engine::Handle<engine::Image> image;

    void Awake() override;
    void Update() override;

    /// Starts a flight from `from` over the control point to `target`, which is followed while it moves.
    /// `timeMultiplier` speeds the flight up; −1 picks `coinIndex` × 0.1 + 1, so later coins of a burst land
    /// earlier. A duration of 0 or less lands on the next frame.
    void Move(int coinIndex, engine::Vector3 from, engine::Vector3 control, engine::Node* target, float timeMultiplier,
              std::function<void()> arrival, float durationSeconds);

    /// (1 − t)² · start + 2t(1 − t) · center + t² · end.
    static engine::Vector3 GetBezierPos(float t, engine::Vector3 start, engine::Vector3 center, engine::Vector3 end);

    /// True from Move until arrival (the vanish animation that follows is not part of the flight).
    bool IsFlying() const { return flying_; }

private:
    void Arrive();

    float tweenTimer = 0.0f;
    float tweenDuration = 0.0f;
    engine::Vector3 startPos;
    engine::Vector3 midPos;
    engine::Handle<engine::Node> targetTrans;
    int index = 0;
    std::function<void()> onComplete;
    float accelerate = -1.0f;

    bool flying_ = false;
    // Where the target was last seen: a coin whose target is removed still lands there and credits its coins.
    engine::Vector3 lastEnd_;
};

} // namespace game
