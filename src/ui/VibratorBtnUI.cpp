/*
 * Forwards the button's press, visibility and subscriptions to the static VibratorManager, passing
 * the world along.
 */
#include "ui/VibratorBtnUI.h"

#include "engine/audio/Sounds.h"
#include "engine/scene/World.h"
#include "ui/VibratorManager.h"

namespace game {

void VibratorBtnUI::OnClick() {
    // The switch flips first, so Trigger sees the new state: turning it on plays the pattern,
    // turning it off stays silent.
    VibratorManager::Switch(GetWorld());
    VibratorManager::Trigger(GetWorld(), engine::HapticType::Selection);
    engine::Sounds::Play(GetWorld(), engine::Sound::Button);
}

bool VibratorBtnUI::HiddenOnThisDevice() {
    return VibratorManager::IsiPadOriPod(GetWorld());
}

engine::EventToken VibratorBtnUI::Subscribe(std::function<void(bool)> callback) {
    return VibratorManager::BindEvent(GetWorld(), std::move(callback));
}

void VibratorBtnUI::Unsubscribe(engine::EventToken token) {
    VibratorManager::UnbindEvent(token);
}

} // namespace game
