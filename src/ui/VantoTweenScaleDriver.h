#pragma once

#include "engine/math/Vector3.h"
#include "ui/VantoTweenDriverBase.h"

namespace game {

/// Drives the node's local scale.
class VantoTweenScaleDriver final : public VantoTweenDriverBase {
public:
    VantoTweenScaleDriver& DoScale(engine::Vector3 target, float duration);

protected:
    void Advance(float deltaSeconds) override;
    void SnapToTarget() override;

private:
    engine::Vector3 _target;
    /// Units per second.
    engine::Vector3 _speed;
};

} // namespace game
