#pragma once

#include "engine/scene/Component.h"

#include <functional>

namespace game {

/// A per-frame driver that moves one value of its node to a target at a rate fixed when it starts, snaps to the
/// target at the end and calls an optional completion callback once. Independent of the tween engine: no easing,
/// no delay, no loops. A node holds at most one driver of each kind; a new start retargets it from where it stands.
class VantoTweenDriverBase : public engine::Component {
public:
    /// Sets the callback run when the target is reached; chain it after a start.
    VantoTweenDriverBase& OnComplete(std::function<void()> callback);
    VantoTweenDriverBase& ClearCompleteAction();

    bool IsRunning() const { return tweenDuration > 0.0f; }
    /// Stops where the value stands, without the snap and without the callback.
    void Kill() { tweenDuration = 0.0f; }

    void Update() final;

protected:
    /// Adds the rate times `deltaSeconds` to the driven value.
    virtual void Advance(float deltaSeconds) = 0;
    /// Writes the target exactly.
    virtual void SnapToTarget() = 0;

    void InvokeCompleteAction();

    /// Change per second that covers `delta` in `duration`; zero for a start that never runs.
    template <class V>
    static V RateFor(V delta, float duration) {
        return duration > 0.0f ? delta * (1.0f / duration) : V{};
    }

    /// Seconds still to run; idle while 0 or less.
    float tweenDuration = 0.0f;

private:
    std::function<void()> _onComplete;
};

} // namespace game
