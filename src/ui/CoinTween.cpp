/*
 * Flies one coin along a quadratic curve, then grows and fades it until its node can be reused.
 * Move stores the whole flight and resets what an earlier vanish left behind. From then on Update
 * places the coin each frame, advances the timer and, at the end, hands over to Arrive, which runs
 * the callback before it starts the vanish.
 */
#include "ui/CoinTween.h"

#include "engine/scene/World.h"
#include "ui/InterfacePosition.h"
#include "ui/VantoTweenExtension.h"

#include <algorithm>

namespace game {

namespace {
constexpr float kAutomaticRate = -1.0f;
constexpr float kVanishSeconds = 0.3f;
// Float sums of frame times fall a few ulps short of the duration; without this a coin would land a frame late.
constexpr float kArrivalTolerance = 1e-5f;
} // namespace

void CoinTween::Awake() {
    image = GetComponent<engine::Image>();
}

void CoinTween::Move(int coinIndex, engine::Vector3 from, engine::Vector3 control, engine::Node* target,
                     float timeMultiplier, std::function<void()> arrival, float durationSeconds) {
    index = coinIndex;
    startPos = from;
    midPos = control;
    targetTrans = target;
    accelerate = timeMultiplier;
    onComplete = std::move(arrival);
    tweenDuration = std::max(durationSeconds, 0.0f);
    lastEnd_ = target ? InterfaceWorldPosition(*target) : from;

    engine::Node& node = GetNode();
    node.SetActive(true);
    // A vanish animation cut short must not finish on the new flight.
    if (auto* scale = GetComponent<VantoTweenScaleDriver>())
        scale->Kill();
    if (auto* color = GetComponent<VantoTweenColorDriver>())
        color->Kill();
    if (engine::Image* img = image.GetAlive())
        img->color = engine::Color::White();
    node.SetLocalScale(engine::Vector3::One());
    SetInterfaceWorldPosition(node, startPos);
    tweenTimer = 0.0f;
    flying_ = true;
}

engine::Vector3 CoinTween::GetBezierPos(float t, engine::Vector3 start, engine::Vector3 center, engine::Vector3 end) {
    const float u = 1.0f - t;
    return start * (u * u) + center * (2.0f * t * u) + end * (t * t);
}

void CoinTween::Update() {
    if (!flying_)
        return;
    if (const engine::Node* target = targetTrans.GetAlive())
        lastEnd_ = InterfaceWorldPosition(*target);
    // A duration of zero gives t = 1 instead of a division by zero: the coin is put on the target
    // and arrives in this same Update.
    const float t = tweenDuration > 0.0f ? tweenTimer / tweenDuration : 1.0f;
    SetInterfaceWorldPosition(GetNode(), GetBezierPos(t, startPos, midPos, lastEnd_));

    // The automatic rate grows with the index: coin 0 runs at 1.0 and coin 19 at 2.9, so a
    // one-second flight takes coin 19 about a third of a second.
    const float rate = accelerate != kAutomaticRate ? accelerate : static_cast<float>(index) * 0.1f + 1.0f;
    tweenTimer = std::clamp(tweenTimer + GetWorld().GetTime().deltaTime * rate, 0.0f, tweenDuration);
    if (tweenTimer >= tweenDuration - kArrivalTolerance) {
        tweenTimer = tweenDuration;
        Arrive();
    }
}

void CoinTween::Arrive() {
    flying_ = false;
    if (onComplete) {
        // The local copy keeps the callable and its captures alive while it runs, even if
        // onComplete is replaced meanwhile.
        const std::function<void()> callback = onComplete;
        callback();
    }
    if (IsDestroyed())
        return;
    engine::Node& node = GetNode();
    const engine::Handle<engine::Node> self(node);
    // An inactive node is what the panel's GetTweenList takes for a free coin, so the coin is not
    // handed out again before its vanish ends.
    auto backToPool = [self] {
        if (engine::Node* n = self.GetAlive())
            n->SetActive(false);
    };
    auto& scale = VantoTweenExtension::VantoTweenDoScale(node, {2.0f, 2.0f, 2.0f}, kVanishSeconds);
    if (engine::Image* img = image.GetAlive())
        VantoTweenExtension::VantoTweenDoFade(*img, 0.0f, kVanishSeconds).OnComplete(backToPool);
    else
        scale.OnComplete(backToPool);
}

} // namespace game
