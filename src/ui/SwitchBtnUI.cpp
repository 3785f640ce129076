/*
 * Ties a press to OnClick and a switch's state to the image: Awake takes the components, Start
 * subscribes once and OnDestroy unsubscribes.
 */
#include "ui/SwitchBtnUI.h"

namespace game {

void SwitchBtnUI::Awake() {
    btn = GetComponent<engine::Button>();
    btnImg = GetComponent<engine::Image>();
    if (HiddenOnThisDevice()) {
        // Returning here leaves _isFirstLoad false, so a Start on a hidden button subscribes to
        // nothing.
        GetNode().SetActive(false);
        return;
    }
    engine::Button* button = btn.GetAlive();
    if (!button)
        return;
    // The listeners capture a handle, so a call after this component's destruction does nothing.
    const engine::Handle<SwitchBtnUI> self(this);
    button->onClick.Add([self] {
        if (SwitchBtnUI* ui = self.GetAlive())
            ui->OnClick();
    });
    _isFirstLoad = true;
}

void SwitchBtnUI::Start() {
    if (!_isFirstLoad)
        return;
    _isFirstLoad = false;
    const engine::Handle<SwitchBtnUI> self(this);
    switchToken_ = Subscribe([self](bool on) {
        if (SwitchBtnUI* ui = self.GetAlive())
            ui->UpdateInfo(on);
    });
}

void SwitchBtnUI::OnDestroy() {
    if (switchToken_ != 0)
        Unsubscribe(switchToken_);
    switchToken_ = 0;
}

void SwitchBtnUI::UpdateInfo(bool isOn) {
    engine::Image* image = btnImg.GetAlive();
    if (!image)
        return;
    image->sprite = SpriteFor(isOn);
}

} // namespace game
