/*
 * Polls the store's status each frame and shows the notice box for anything but Saving.
 */
#include "ui/SaveNotice.h"

#include "engine/canvas/Text.h"
#include "engine/scene/World.h"
#include "ui/UiStrings.h"

namespace game {

SaveNotice::SaveNotice()
    : retryingText(UiStrings::SaveRetryingText()), cannotSaveText(UiStrings::SaveImpossibleText()) {}

void SaveNotice::Update() {
    engine::Node* box = GetNode().GetChild(0);
    if (!box)
        return;
    const engine::StoreStatus status = GetWorld().GetStore().Status();
    const bool shown = status != engine::StoreStatus::Saving;
    // Switched before the text is needed, so the box shows and hides even without a text element.
    if (box->ActiveSelf() != shown)
        box->SetActive(shown);
    engine::Node* holder = box->GetChild(0);
    engine::Text* text = holder ? holder->GetComponent<engine::Text>() : nullptr;
    if (!shown || !text)
        return;
    // Every shown status other than Retrying gets the cannot-save line.
    const std::string& line = status == engine::StoreStatus::Retrying ? retryingText : cannotSaveText;
    // Only a change of the text lays the canvas out again.
    if (text->text != line)
        text->text = line;
}

} // namespace game
