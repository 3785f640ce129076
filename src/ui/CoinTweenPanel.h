#pragma once

#include "engine/canvas/Canvas.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/Event.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "ui/CoinTween.h"

#include <functional>
#include <vector>

namespace game {

/// The coin-fly effect: flies bursts of pooled coin sprites from a start point to a target node along random
/// curves and reports the coins credited as each one lands.
///
/// Expected children of the panel's node: "Coins" (parent of coins made from `coinTemplate`), "BezierControlPoint"
/// (centre of the curves' random control points) and "TempRect" (a rectangle used to turn an anchored position into
/// a start point). Coins are idle while their node is inactive; the pool only grows.
class CoinTweenPanel final : public engine::Component {
public:
    /// Template of one coin sprite; it carries a CoinTween and an Image.
    engine::Handle<engine::Node> coinTemplate;
    /// Raised once per landing coin with the amount it credits (0 is possible). The coin wallet subscribes in its
    /// Start and adds the amount to its balance; the amounts of one burst add up to the burst's `coinAmount`.
    engine::Event<int> onReceivedCoin;

    void Awake() override;

    /// Flies 20 coins from `startPos` to `targetTrans`; coin 0 credits the remainder and lands last, after which
    /// `onComplete` runs. `type` picks the spread of the control points (1 to 5, anything else: none).
    void ShowCoins(engine::Vector3 startPos, engine::Node* targetTrans, int coinAmount, int type,
                   std::function<void()> onComplete, float duration);
    /// As above, starting where `anchorPos` puts the panel's "TempRect".
    void ShowCoins(engine::Vector2 anchorPos, engine::Node* targetTrans, int coinAmount, int type,
                   std::function<void()> onComplete, float duration);
    /// Flies one coin crediting `coinAmount`, with time running `acce` times as fast; nullptr when none could fly.
    CoinTween* ShowSingleCoin(engine::Vector3 startPos, engine::Node* targetTrans, int coinAmount, int type, float acce,
                              std::function<void()> onComplete, float duration);
    CoinTween* ShowSingleCoin(engine::Vector2 anchorPos, engine::Node* targetTrans, int coinAmount, int type,
                              float acce, std::function<void()> onComplete, float duration);

private:
    /// `count` idle coins, pooled ones first, new copies of the template after them; fewer only when no copy can be
    /// made (no template, no "Coins" child, or a template without a CoinTween).
    std::vector<CoinTween*> GetTweenList(int count);
    engine::Vector3 GetBezierPosByType(int typeIndex);
    void OnTweenCompleted(int index, int finalCoin, int timeCoin, const std::function<void()>& returnAction);
    void IncreaseCoin(int coin);
    /// The world point where the anchored position puts "TempRect"; false without it.
    bool AnchorToWorld(engine::Vector2 anchorPos, engine::Vector3& world);

    engine::Handle<engine::Node> tweenParentTrans;
    std::vector<engine::Handle<CoinTween>> coinTweens;
    engine::Handle<engine::RectTransform> tempRect;
    engine::CanvasRenderMode canvasRenderMode = engine::CanvasRenderMode::ScreenSpaceOverlay;
    engine::Handle<engine::Node> bezierControlPoint;
};

} // namespace game
