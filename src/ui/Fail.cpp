#include "ui/Fail.h"

#include "progress/LevelController.h"
#include "ui/UIManager.h"

namespace game {

Fail* Fail::Get(engine::World& world) {
    return UIManager::GetPanel<Fail>(world);
}

void Fail::Awake() {
    FailComponents::Awake();
    if (!retryButton)
        return;
    Hide();
}

void Fail::BindButtonEvent() {
    retryButton->onClick.Add([self = engine::Handle<Fail>(this)] {
        if (Fail* fail = self.GetAlive())
            fail->OnRetryClick();
    });
}

void Fail::OnRetryClick() {
    LevelController* loader = LevelController::instance.GetAlive();
    if (!loader)
        return;
    if (!loader->Restart())
        return;
    Hide();
}

} // namespace game
