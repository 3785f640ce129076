/*
 * Fills retryButton before calling the virtual BindButtonEvent, so an override may dereference it
 * without a check of its own.
 */
#include "ui/FailComponents.h"

#include "ui/UiStrings.h"

namespace game {

void FailComponents::Awake() {
    UIPanel::Awake();
    engine::Node* node = FindBelow(UiStrings::FailRetryButtonName());
    if (!node)
        return;
    retryButton = engine::Handle<engine::Button>(node->GetComponent<engine::Button>());
    if (!retryButton)
        return;
    BindButtonEvent();
}

} // namespace game
