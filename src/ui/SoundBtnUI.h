#pragma once

#include "ui/SwitchBtnUI.h"

namespace game {

/// The sound switch's button: each press toggles the switch and plays the button sound, heard only when the press
/// has just turned sound on; the image shows one sprite per state.
class SoundBtnUI final : public SwitchBtnUI {
public:
    /// Level data.
    engine::SpritePtr soundOnSprite;
    engine::SpritePtr soundOffSprite;

    void OnClick() override;

protected:
    engine::EventToken Subscribe(std::function<void(bool)> callback) override;
    void Unsubscribe(engine::EventToken token) override;
    const engine::SpritePtr& SpriteFor(bool isOn) const override { return isOn ? soundOnSprite : soundOffSprite; }
};

} // namespace game
