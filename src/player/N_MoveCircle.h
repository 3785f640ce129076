/*
 * Keeps an `instance` handle of its own, set ahead of the shared Awake, so that setting it leaves
 * the first joystick's handle alone.
 */
#pragma once

#include "player/FloatingJoystick.h"

namespace game {

/// The second rule set's joystick.
class N_MoveCircle final : public FloatingJoystick {
public:
    static inline engine::Handle<N_MoveCircle> instance;

    N_MoveCircle() : FloatingJoystick(RuleSet::Second) {}

protected:
    void Awake() override {
        instance = engine::Handle<N_MoveCircle>(this);
        FloatingJoystick::Awake();
    }
};

} // namespace game
