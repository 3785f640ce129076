#pragma once

#include "engine/canvas/Button.h"
#include "engine/canvas/Image.h"
#include "engine/core/Event.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"

#include <functional>

namespace game {

/// The behaviour the settings switches share: each press toggles a stored switch and plays its confirmation; the
/// node's image shows one sprite per state, kept current by a subscription to the switch.
class SwitchBtnUI : public engine::Component {
public:
    /// Taken at creation from the node.
    engine::Handle<engine::Button> btn;
    engine::Handle<engine::Image> btnImg;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    virtual void OnClick() = 0;
    void UpdateInfo(bool isOn);

protected:
    /// Hides the button where the switch means nothing (checked at creation).
    virtual bool HiddenOnThisDevice() { return false; }
    virtual engine::EventToken Subscribe(std::function<void(bool)> callback) = 0;
    virtual void Unsubscribe(engine::EventToken token) = 0;
    virtual const engine::SpritePtr& SpriteFor(bool isOn) const = 0;

private:
    bool _isFirstLoad = false;
    engine::EventToken switchToken_ = 0;
};

} // namespace game
