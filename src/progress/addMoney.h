/*
 * Gives the first rule set its own money label component, reachable through a static handle;
 * shownum goes through the throttle, creatmoney straight to a label.
 */
#pragma once

#include "progress/MoneyBurst.h"

namespace game {

/// The first rule set's money labels.
class addMoney final : public MoneyBurst {
public:
    static inline engine::Handle<addMoney> instance;

    addMoney() : MoneyBurst(RuleSet::First) {}

    void shownum(int amount) { ShowAmount(amount); }
    void creatmoney(int amount) { CreateLabel(amount); }

protected:
    void Awake() override {
        instance = engine::Handle<addMoney>(this);
        MoneyBurst::Awake();
    }
};

} // namespace game
