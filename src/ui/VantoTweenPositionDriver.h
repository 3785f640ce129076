/*
 * Declares a driver that holds one target and rate, so starting a move replaces the one before,
 * world or local.
 */
#pragma once

#include "engine/math/Vector3.h"
#include "ui/VantoTweenDriverBase.h"

namespace game {

/// Drives the node's world position, or its local position.
class VantoTweenPositionDriver final : public VantoTweenDriverBase {
public:
    VantoTweenPositionDriver& DoMove(engine::Vector3 target, float duration);
    VantoTweenPositionDriver& DoLocalMove(engine::Vector3 target, float duration);

protected:
    void Advance(float deltaSeconds) override;
    void SnapToTarget() override;

private:
    VantoTweenPositionDriver& Begin(engine::Vector3 target, float duration, bool isLocal);
    engine::Vector3 Current() const;
    void Write(engine::Vector3 position);

    // Read in the space _isLocal selects, as is the rate in units per second.
    engine::Vector3 _target;
    engine::Vector3 _speed;
    bool _isLocal = false;
};

} // namespace game
