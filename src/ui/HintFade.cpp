#include "ui/HintFade.h"

#include "engine/canvas/Graphic.h"
#include "engine/canvas/GraphicFade.h"
#include "engine/tween/TweenShortcuts.h"
#include "progress/CoinController.h"

namespace game {

void HintFade::Update() {
    if (done_)
        return;
    const CoinController* wallet = CoinController::instance.GetAlive();
    auto* graphic = GetComponent<engine::Graphic>();
    if (!wallet || !graphic)
        return;
    // The balance is first read in a frame step, after every set-up: the wallet has loaded the stored one by then.
    const int seen = lastBalance_;
    lastBalance_ = wallet->coins;
    // Only a gain counts: spending on the upgrade is no sign that the player has learned to deliver.
    if (!primed_ || wallet->coins <= seen) {
        primed_ = true;
        return;
    }
    done_ = true;
    engine::tween::FadeImage(*graphic, 0.0f, fadeSeconds);
}

} // namespace game
