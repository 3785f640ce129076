/*
 * Tells the engine's component registry the interface classes, each under a name and with the
 * fields listed for it. RegisterUiTypes is the entry point and runs two groups, panels first, then
 * effects and buttons. The names matter beyond registration: UIManager::PanelKey uses the
 * registered one as a panel's dictionary key, and falls back to the compiler's name for a class
 * the registry does not know.
 */
#include "engine/assets/Reflect.h"
#include "engine/render/RenderCodecs.h"
#include "progress/GameTypes.h"
#include "ui/CoinFlight.h"
#include "ui/CoinTween.h"
#include "ui/CoinTweenPanel.h"
#include "ui/Fail.h"
#include "ui/HintFade.h"
#include "ui/LevelUp.h"
#include "ui/MainPanel.h"
#include "ui/SaveNotice.h"
#include "ui/SoundBtnUI.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "ui/UIPanelIgnoreComponent.h"
#include "ui/UIPanelScriptNameSet.h"
#include "ui/VantoTweenAnchorPosDriver.h"
#include "ui/VantoTweenColorDriver.h"
#include "ui/VantoTweenPositionDriver.h"
#include "ui/VantoTweenRotationDriver.h"
#include "ui/VantoTweenScaleDriver.h"
#include "ui/VibratorBtnUI.h"
#include "ui/Win.h"

namespace game {

namespace {
// Registers a panel class with the two flags it inherits from UIPanel, so a new panel needs no
// repeat of them. The builder is returned so that a class with fields of its own can chain them
// on, as LevelUp does.
template <class T>
engine::TypeBuilder<T> RegisterPanel(const char* name) {
    auto type = engine::RegisterComponent<T>(name);
    type.Field("isShowIng", &T::isShowIng).Field("addToUIManager", &T::addToUIManager);
    return type;
}

void RegisterPanelTypes() {
    // No fields: Init fills the manager's lists from the nodes below it.
    engine::RegisterComponent<UIManager>("UIManager");
    RegisterPanel<UIPanel>("UIPanel");
    RegisterPanel<MainPanel>("MainPanel");
    RegisterPanel<Win>("Win");
    RegisterPanel<Fail>("Fail");
    RegisterPanel<LevelUp>("LevelUp")
        .Field("upgradeSprites", &LevelUp::upgradeSprites)
        .Field("upgradeRoot", &LevelUp::upgradeRoot)
        .Field("isUpgrading", &LevelUp::isUpgrading)
        .Field("buyButton", &LevelUp::buyButton)
        .Field("continueButton", &LevelUp::continueButton);
    // Its presence on a node is all it says, so it has no fields.
    engine::RegisterComponent<UIPanelIgnoreComponent>("UIPanelIgnoreComponent");
    engine::RegisterComponent<UIPanelScriptNameSet>("UIPanelScriptNameSet")
        .Field("scriptName", &UIPanelScriptNameSet::scriptName);
}

void RegisterInterfaceEffectTypes() {
    engine::RegisterComponent<CoinTweenPanel>("CoinTweenPanel").Field("coinTemplate", &CoinTweenPanel::coinTemplate);
    engine::RegisterComponent<HintFade>("HintFade").Field("fadeSeconds", &HintFade::fadeSeconds);
    engine::RegisterComponent<SaveNotice>("SaveNotice")
        .Field("retryingText", &SaveNotice::retryingText)
        .Field("cannotSaveText", &SaveNotice::cannotSaveText);
    engine::RegisterComponent<CoinFlight>("CoinFlight")
        .Field("coinTweenPanel", &CoinFlight::coinTweenPanel)
        .Field("target", &CoinFlight::target)
        .Field("flightSeconds", &CoinFlight::flightSeconds)
        .Field("pulseScale", &CoinFlight::pulseScale)
        .Field("pulseSeconds", &CoinFlight::pulseSeconds)
        .Field("landedCoins", &CoinFlight::landedCoins);
    // Their state is made at run time; registered so that templates and copies carry them.
    engine::RegisterComponent<CoinTween>("CoinTween");
    engine::RegisterComponent<VantoTweenScaleDriver>("VantoTweenScaleDriver");
    engine::RegisterComponent<VantoTweenColorDriver>("VantoTweenColorDriver");
    engine::RegisterComponent<VantoTweenPositionDriver>("VantoTweenPositionDriver");
    engine::RegisterComponent<VantoTweenRotationDriver>("VantoTweenRotationDriver");
    engine::RegisterComponent<VantoTweenAnchorPosDriver>("VantoTweenAnchorPosDriver");
    engine::RegisterComponent<VibratorBtnUI>("VibratorBtnUI")
        .Field("vibratorOnSprite", &VibratorBtnUI::vibratorOnSprite)
        .Field("vibratorOffSprite", &VibratorBtnUI::vibratorOffSprite);
    // Only the sprites are level data; Awake takes btn and btnImg from the node.
    engine::RegisterComponent<SoundBtnUI>("SoundBtnUI")
        .Field("soundOnSprite", &SoundBtnUI::soundOnSprite)
        .Field("soundOffSprite", &SoundBtnUI::soundOffSprite);
}
} // namespace

// Call before a UIManager initialises. A panel stored while its class was unregistered sits under
// the compiler's name, and a lookup made after registration would search for the registered name
// and miss it.
void RegisterUiTypes() {
    RegisterPanelTypes();
    RegisterInterfaceEffectTypes();
}

} // namespace game
