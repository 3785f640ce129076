/*
 * Binds the retry button while waking and then hides the panel; a press asks the level's loader to
 * restart and closes the panel only if that worked.
 */
#include "ui/Fail.h"

#include "engine/audio/Sounds.h"
#include "engine/canvas/Text.h"
#include "progress/LevelController.h"
#include "progress/N_LevelController.h"
#include "ui/UIManager.h"
#include "ui/UiStrings.h"

namespace game {

Fail* Fail::Get(engine::World& world) {
    return UIManager::GetPanel<Fail>(world);
}

// The base Awake finds the button and calls BindButtonEvent, so the handler is already bound when
// the panel hides.
void Fail::Awake() {
    FailComponents::Awake();
    if (!retryButton)
        return;
    Hide();
}

void Fail::BindButtonEvent() {
    // Holds a handle instead of `this`, so a press after the panel is destroyed does nothing.
    retryButton->onClick.Add([self = engine::Handle<Fail>(this)] {
        if (Fail* fail = self.GetAlive()) {
            engine::Sounds::Play(fail->GetWorld(), engine::Sound::Button);
            fail->OnRetryClick();
        }
    });
}

void Fail::OnRetryClick() {
    LevelLoader* loader = LevelController::instance.GetAlive();
    if (!loader)
        loader = N_LevelController::instance.GetAlive();
    if (!loader)
        return;
    // A refused restart leaves the panel open for another press.
    if (!loader->Restart())
        return;
    Hide();
}

} // namespace game

namespace game {

void Fail::ShowResult(int delivered, int target) {
    engine::Node* line = FindBelow(UiStrings::ResultLineName());
    engine::Text* text = line ? line->GetComponent<engine::Text>() : nullptr;
    if (text)
        text->text = UiStrings::FailResultText(delivered, target);
}

} // namespace game
