/*
 * Ties the shared collector to the first rule set's money label and to piles that name their body
 * groups themselves.
 */
#include "collect/PlayrCollisionEvent.h"

#include "collect/CollectStrings.h"
#include "collect/jiekai.h"
#include "progress/addMoney.h"

namespace game {

PlayrCollisionEvent::PlayrCollisionEvent()
    : Collector(RuleSet::First, CollectorRules::FirstSet(), CollectStrings::FirstSetTags()) {}

bool PlayrCollisionEvent::ShowMoneyLabel(int amount) {
    addMoney* money = addMoney::instance.GetAlive();
    if (!money)
        return false;
    money->shownum(amount);
    return true;
}

bool PlayrCollisionEvent::ReleasePile(engine::Node& pile) {
    jiekai* holder = pile.GetComponent<jiekai>();
    if (!holder)
        return false;
    holder->ReleaseBodies();
    TrackReleased(holder->bodiesRoot.GetAlive());
    // ReleaseBodies frees the second group for variant 2 alone, so other variants have nothing
    // more to track.
    if (holder->variant == 2)
        TrackReleased(holder->extraBodiesRoot.GetAlive());
    // True even when the release stopped early at a child without a body.
    return true;
}

} // namespace game
