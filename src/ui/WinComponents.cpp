/*
 * Finds the button by name during Awake and calls the subclass's BindButtonEvent only once
 * nextButton is set.
 */
#include "ui/WinComponents.h"

#include "ui/UiStrings.h"

namespace game {

void WinComponents::Awake() {
    UIPanel::Awake();
    engine::Node* node = FindBelow(UiStrings::WinNextButtonName());
    if (!node)
        return;
    nextButton = engine::Handle<engine::Button>(node->GetComponent<engine::Button>());
    if (!nextButton)
        return;
    BindButtonEvent();
}

} // namespace game
