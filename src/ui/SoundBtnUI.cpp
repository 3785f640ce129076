/*
 * Connects the shared switch button to the engine's sound setting of the button's own world.
 */
#include "ui/SoundBtnUI.h"

#include "engine/audio/Sounds.h"
#include "engine/scene/World.h"

namespace game {

void SoundBtnUI::OnClick() {
    // Switched first, so Play runs under the new setting.
    engine::Sounds::Switch(GetWorld());
    engine::Sounds::Play(GetWorld(), engine::Sound::Button);
}

engine::EventToken SoundBtnUI::Subscribe(std::function<void(bool)> callback) {
    return engine::Sounds::BindEvent(GetWorld(), std::move(callback));
}

void SoundBtnUI::Unsubscribe(engine::EventToken token) {
    engine::Sounds::UnbindEvent(token);
}

} // namespace game
