/*
 * Registers the progress components by name, together with the fields that are exposed for each.
 * Two templates hold the field lists that both rule sets share, so a field added there reaches
 * both variants.
 */
#include "engine/assets/Reflect.h"
#include "progress/CoinController.h"
#include "progress/GameTypes.h"
#include "progress/LevelController.h"
#include "progress/LevelData.h"
#include "progress/N_AddMoney.h"
#include "progress/N_CoreController.h"
#include "progress/N_LevelController.h"
#include "progress/N_LevelData.h"
#include "progress/addMoney.h"
#include "ui/CoinTweenPanel.h"

namespace game {

namespace {
// T must have all five members publicly accessible; the loader's clock state is private and stays
// out of the list.
template <class T>
void RegisterLoader(const char* name) {
    engine::RegisterComponent<T>(name)
        .Field("level", &T::level)
        .Field("levelRoot", &T::levelRoot)
        .Field("levelLabel", &T::levelLabel)
        .Field("levelCount", &T::levelCount)
        .Field("timerLabel", &T::timerLabel);
}

// The pending sum is not listed, and Awake resets it to 0 together with isReady.
template <class T>
void RegisterMoneyBurst(const char* name) {
    engine::RegisterComponent<T>(name)
        .Field("labelTemplate", &T::labelTemplate)
        .Field("labelArea", &T::labelArea)
        .Field("isReady", &T::isReady);
}
} // namespace

void RegisterProgressTypes() {
    RegisterLoader<LevelController>("LevelController");
    RegisterLoader<N_LevelController>("N_LevelController");
    engine::RegisterComponent<LevelData>("LevelData")
        .Field("playerNode", &LevelData::playerNode)
        .Field("timeLimitSeconds", &LevelData::timeLimitSeconds);
    engine::RegisterComponent<N_LevelData>("N_LevelData").Field("playerNode", &N_LevelData::playerNode);
    engine::RegisterComponent<CoinController>("CoinController")
        .Field("coins", &CoinController::coins)
        .Field("coinTweenPanel", &CoinController::coinTweenPanel);
    RegisterMoneyBurst<addMoney>("addMoney");
    RegisterMoneyBurst<N_AddMoney>("N_AddMoney");
    // Registered without fields, because its one member is private and filled in Start from the
    // node's parent.
    engine::RegisterComponent<N_CoreController>("N_CoreController");
}

} // namespace game
