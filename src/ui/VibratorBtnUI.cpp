#include "ui/VibratorBtnUI.h"

#include "engine/scene/World.h"
#include "ui/VibratorManager.h"

namespace game {

void VibratorBtnUI::Awake() {
    btn = GetComponent<engine::Button>();
    btnImg = GetComponent<engine::Image>();
    if (VibratorManager::IsiPadOriPod(GetWorld())) {
        GetNode().SetActive(false);
        return;
    }
    engine::Button* button = btn.GetAlive();
    if (!button)
        return;
    const engine::Handle<VibratorBtnUI> self(this);
    button->onClick.Add([self] {
        if (VibratorBtnUI* ui = self.GetAlive())
            ui->OnClick();
    });
    _isFirstLoad = true;
}

void VibratorBtnUI::Start() {
    if (!_isFirstLoad)
        return;
    _isFirstLoad = false;
    const engine::Handle<VibratorBtnUI> self(this);
    switchToken_ = VibratorManager::BindEvent(GetWorld(), [self](bool on) {
        if (VibratorBtnUI* ui = self.GetAlive())
            ui->UpdateInfo(on);
    });
}

void VibratorBtnUI::OnDestroy() {
    if (switchToken_ != 0)
        VibratorManager::UnbindEvent(switchToken_);
    switchToken_ = 0;
}

void VibratorBtnUI::OnClick() {
    VibratorManager::Switch(GetWorld());
    VibratorManager::Trigger(GetWorld(), engine::HapticType::Selection);
}

void VibratorBtnUI::UpdateInfo(bool isVibratorEnable) {
    engine::Image* image = btnImg.GetAlive();
    if (!image)
        return;
    image->sprite = isVibratorEnable ? vibratorOnSprite : vibratorOffSprite;
}

} // namespace game
