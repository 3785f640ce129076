/*
 * Runs the won panel: it starts hidden, shows the run's result and sends a press of its button on
 * to the coin wallet. The static calls find the panel through UIManager, and each caller must
 * expect nullptr.
 */
#include "ui/Win.h"

#include "engine/audio/Sounds.h"
#include "engine/canvas/Text.h"
#include "progress/CoinController.h"
#include "ui/UIManager.h"
#include "ui/UiStrings.h"

namespace game {

Win* Win::Get(engine::World& world) {
    return UIManager::GetPanel<Win>(world);
}

Win* Win::Close(engine::World& world, std::any arg) {
    Win* win = Get(world);
    if (win)
        win->Hide(std::move(arg));
    return win;
}

void Win::Awake() {
    // The base must run first: it fills nextButton, tested below, and calls BindButtonEvent.
    WinComponents::Awake();
    if (!nextButton)
        return;
    Hide();
}

void Win::BindButtonEvent() {
    // The listener holds a handle, not a raw pointer, so a press after the panel is gone does
    // nothing.
    nextButton->onClick.Add([self = engine::Handle<Win>(this)] {
        if (Win* win = self.GetAlive()) {
            engine::Sounds::Play(win->GetWorld(), engine::Sound::Button);
            win->OnNextClick();
        }
    });
}

void Win::SetNextEnabled(bool enabled) {
    if (engine::Button* button = nextButton.GetAlive())
        button->interactable = enabled;
}

void Win::ShowResult(int delivered, int left) {
    engine::Node* line = FindBelow(UiStrings::ResultLineName());
    engine::Text* text = line ? line->GetComponent<engine::Text>() : nullptr;
    if (text)
        text->text = UiStrings::WinResultText(delivered, left);
}

void Win::OnNextClick() {
    Win* registered = Get(GetWorld());
    if (!registered)
        return;
    // Disabled before the wallet starts its wait, so that further presses do not ask for another
    // level.
    registered->SetNextEnabled(false);
    CoinController* wallet = CoinController::instance.GetAlive();
    if (!wallet)
        return;
    wallet->NextLevel();
}

} // namespace game
