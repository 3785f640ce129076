#include "engine/assets/Reflect.h"
#include "engine/render/RenderCodecs.h"
#include "progress/GameTypes.h"
#include "ui/CoinTween.h"
#include "ui/CoinTweenPanel.h"
#include "ui/VantoTweenAnchorPosDriver.h"
#include "ui/VantoTweenColorDriver.h"
#include "ui/VantoTweenPositionDriver.h"
#include "ui/VantoTweenRotationDriver.h"
#include "ui/VantoTweenScaleDriver.h"
#include "ui/VibratorBtnUI.h"

namespace game {

namespace {
void RegisterInterfaceEffectTypes() {
    engine::RegisterComponent<CoinTweenPanel>("CoinTweenPanel").Field("coinTemplate", &CoinTweenPanel::coinTemplate);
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
}
} // namespace

void RegisterUiTypes() {
    RegisterInterfaceEffectTypes();
}

} // namespace game
