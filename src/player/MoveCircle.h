/*
 * Stores its handle in `instance` before the shared joystick's Awake runs, so the joystick that
 * woke last is the one found there.
 */
#pragma once

#include "player/FloatingJoystick.h"

namespace game {

/// The first rule set's joystick.
class MoveCircle final : public FloatingJoystick {
public:
    static inline engine::Handle<MoveCircle> instance;

    MoveCircle() : FloatingJoystick(RuleSet::First) {}

protected:
    void Awake() override {
        instance = engine::Handle<MoveCircle>(this);
        FloatingJoystick::Awake();
    }
};

} // namespace game
