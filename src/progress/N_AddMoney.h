/*
 * Ties the shared label logic to the second rule set and publishes the component through a static
 * handle; ShowNum passes the throttle, while CreatMoney shows a label at once.
 */
#pragma once

#include "progress/MoneyBurst.h"

namespace game {

/// The second rule set's money labels.
class N_AddMoney final : public MoneyBurst {
public:
    static inline engine::Handle<N_AddMoney> instance;

    N_AddMoney() : MoneyBurst(RuleSet::Second) {}

    void ShowNum(int amount) { ShowAmount(amount); }
    void CreatMoney(int amount) { CreateLabel(amount); }

protected:
    void Awake() override {
        instance = engine::Handle<N_AddMoney>(this);
        MoneyBurst::Awake();
    }
};

} // namespace game
