/*
 * Switches the start hint back on by its fixed child index, so the order of the panel's children
 * matters.
 */
#include "ui/MainPanel.h"

#include "ui/UIManager.h"

namespace game {

MainPanel* MainPanel::Get(engine::World& world) {
    return UIManager::GetPanel<MainPanel>(world);
}

bool MainPanel::Reset() {
    engine::Node* hint = GetNode().GetChild(kStartHintChild);
    if (!hint)
        return false;
    hint->SetActive(true);
    return true;
}

} // namespace game
