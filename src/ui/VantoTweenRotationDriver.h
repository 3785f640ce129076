#pragma once

#include "engine/math/Vector3.h"
#include "ui/VantoTweenDriverBase.h"

namespace game {

/// Drives the node's world or local Euler angles (degrees), component by component and without wrapping: from 350
/// to 10 it turns back through 340.
class VantoTweenRotationDriver final : public VantoTweenDriverBase {
public:
    VantoTweenRotationDriver& DoEuler(engine::Vector3 target, float duration);
    VantoTweenRotationDriver& DoEulerX(float angle, float duration);
    VantoTweenRotationDriver& DoEulerY(float angle, float duration);
    VantoTweenRotationDriver& DoEulerZ(float angle, float duration);
    VantoTweenRotationDriver& DoLocalEuler(engine::Vector3 target, float duration);
    VantoTweenRotationDriver& DoLocalEulerX(float angle, float duration);
    VantoTweenRotationDriver& DoLocalEulerY(float angle, float duration);
    VantoTweenRotationDriver& DoLocalEulerZ(float angle, float duration);

protected:
    void Advance(float deltaSeconds) override;
    void SnapToTarget() override;

private:
    VantoTweenRotationDriver& Begin(engine::Vector3 target, float duration, bool isLocal);
    engine::Vector3 Current(bool isLocal) const;
    void Write(engine::Vector3 euler);

    engine::Vector3 _target;
    engine::Vector3 _speed;
    bool _isLocal = false;
    // The angles being driven. A node reports its angles folded (x within ±90°), so reading them back each frame
    // would stall a change that passes x = 90°; the driver keeps its own unfolded copy instead.
    engine::Vector3 _now;
};

} // namespace game
