/*
 * Adds up incoming amounts and turns them into rising labels, at most one per throttle period.
 * ShowAmount gathers the sum and closes the isReady gate, a tween reopens it, and CreateLabel
 * takes an idle child or copies the template. A label leaves this node while it rises and comes
 * back inactive, so the children are the labels free for reuse.
 */
#include "progress/MoneyBurst.h"

#include "engine/canvas/Text.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenEngine.h"
#include "engine/tween/TweenShortcuts.h"
#include "progress/ProgressStrings.h"

#include <string>

namespace game {

void MoneyBurst::Awake() {
    isReady = true;
    pendingAmount = 0;
}

void MoneyBurst::ShowAmount(int amount) {
    pendingAmount += amount;
    // A sum below 1 or a closed gate leaves the amount pending. With 5, 3 and 4 arriving at 0, 0.1
    // and 0.25 s, the labels read 5 and then 7.
    if (pendingAmount < 1 || !isReady)
        return;
    isReady = false;
    CreateLabel(pendingAmount);
    pendingAmount = 0;
    throttleTimer_ = 0;
    // The tween runs from 0 to 0, so it serves purely as a delay.
    GetWorld()
        .GetSystem<engine::TweenEngine>()
        .To(throttleTimer_, 0, kThrottleSeconds)
        .SetTarget(*this)
        .OnComplete([self = engine::Handle<MoneyBurst>(this)] {
            if (MoneyBurst* burst = self.GetAlive())
                burst->OnThrottleElapsed();
        });
}

// Only opens the gate; a sum gathered meanwhile waits for the next ShowAmount call.
void MoneyBurst::OnThrottleElapsed() {
    isReady = true;
}

void MoneyBurst::CreateLabel(int amount) {
    engine::World& world = GetWorld();
    engine::Node* label = GetNode().GetChild(0);
    if (label) {
        label->SetActive(true);
    } else {
        engine::Node* source = labelTemplate.GetAlive();
        if (!source)
            return;
        label = &engine::Instantiate(*source);
        // The template may sit inactive in the scene; a copy in use is shown.
        label->SetActive(true);
    }
    engine::Text* text = label->GetComponent<engine::Text>();
    if (!text)
        return;
    text->text =
        ProgressStrings::MoneyLabelPrefix(rules_) + std::to_string(amount) + ProgressStrings::MoneyLabelSuffix(rules_);
    label->SetParent(labelArea.GetAlive(), true);
    const int r = world.GetRandom().Range(0, 200);
    // Set after the reparenting, because the offset is relative to the new parent: r = 0 gives
    // -100, r = 150 gives 50.
    label->SetLocalPosition({static_cast<float>(r - 100), 0.0f, 0.0f});
    label->SetLocalScale(engine::Vector3::One());

    engine::tween::BlendableLocalMove(*label, engine::Vector3(0.0f, kRiseHeight, 0.0f), kRiseSeconds)
        .OnComplete([self = engine::Handle<MoneyBurst>(this), done = engine::Handle<engine::Node>(label)] {
            // The component or the label may be gone when the rise ends, so both handles are
            // checked again.
            MoneyBurst* burst = self.GetAlive();
            engine::Node* node = done.GetAlive();
            if (!burst || !node)
                return;
            node->SetParent(&burst->GetNode(), true);
            node->SetActive(false);
        });
}

} // namespace game
