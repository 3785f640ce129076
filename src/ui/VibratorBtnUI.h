#pragma once

#include "engine/canvas/Button.h"
#include "engine/canvas/Image.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"

namespace game {

/// The vibration switch's button: each press toggles the switch and plays the selection pattern; the image shows
/// one sprite per state. Hidden on iPad and iPod devices.
class VibratorBtnUI final : public engine::Component {
public:
    /// Taken at creation from the node.
    engine::Handle<engine::Button> btn;
    engine::Handle<engine::Image> btnImg;
    /// Level data.
    engine::SpritePtr vibratorOnSprite;
    engine::SpritePtr vibratorOffSprite;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void OnClick();
    void UpdateInfo(bool isVibratorEnable);

private:
    bool _isFirstLoad = false;
    engine::EventToken switchToken_ = 0;
};

} // namespace game
