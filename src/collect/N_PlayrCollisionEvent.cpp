/*
 * Ties the shared collector to the second rule set's money label and piles; both overrides return
 * false when their partner component is missing.
 */
#include "collect/N_PlayrCollisionEvent.h"

#include "collect/CollectStrings.h"
#include "progress/N_AddMoney.h"
#include "progress/N_CoreController.h"

namespace game {

using engine::Node;

N_PlayrCollisionEvent::N_PlayrCollisionEvent()
    : Collector(RuleSet::Second, CollectorRules::SecondSet(), CollectStrings::SecondSetTags()) {}

bool N_PlayrCollisionEvent::ShowMoneyLabel(int amount) {
    N_AddMoney* money = N_AddMoney::instance.GetAlive();
    if (!money)
        return false;
    money->ShowNum(amount);
    return true;
}

bool N_PlayrCollisionEvent::ReleasePile(Node& pile) {
    N_CoreController* core = pile.GetComponent<N_CoreController>();
    if (!core)
        return false;
    core->Release();
    // Tracking the parent also covers the pile's siblings; a pile without a parent is tracked
    // itself.
    TrackReleased(pile.Parent() ? pile.Parent() : &pile);
    return true;
}

} // namespace game
