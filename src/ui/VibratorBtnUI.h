#pragma once

#include "ui/SwitchBtnUI.h"

namespace game {

/// The vibration switch's button: each press toggles the switch and plays the selection pattern; the image shows
/// one sprite per state. Hidden on iPad and iPod devices.
class VibratorBtnUI final : public SwitchBtnUI {
public:
    /// Level data.
    engine::SpritePtr vibratorOnSprite;
    engine::SpritePtr vibratorOffSprite;

    void OnClick() override;

protected:
    bool HiddenOnThisDevice() override;
    engine::EventToken Subscribe(std::function<void(bool)> callback) override;
    void Unsubscribe(engine::EventToken token) override;
    const engine::SpritePtr& SpriteFor(bool isOn) const override { return isOn ? vibratorOnSprite : vibratorOffSprite; }
};

} // namespace game
