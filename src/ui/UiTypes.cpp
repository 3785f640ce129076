#include "engine/assets/Reflect.h"
#include "engine/render/RenderCodecs.h"
#include "progress/GameTypes.h"
#include "ui/Fail.h"
#include "ui/LevelUp.h"
#include "ui/MainPanel.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "ui/UIPanelIgnoreComponent.h"
#include "ui/UIPanelScriptNameSet.h"
#include "ui/Win.h"

namespace game {

namespace {
template <class T>
engine::TypeBuilder<T> RegisterPanel(const char* name) {
    auto type = engine::RegisterComponent<T>(name);
    type.Field("isShowIng", &T::isShowIng).Field("addToUIManager", &T::addToUIManager);
    return type;
}
} // namespace

void RegisterUiTypes() {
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
    engine::RegisterComponent<UIPanelIgnoreComponent>("UIPanelIgnoreComponent");
    engine::RegisterComponent<UIPanelScriptNameSet>("UIPanelScriptNameSet")
        .Field("scriptName", &UIPanelScriptNameSet::scriptName);
}

} // namespace game
