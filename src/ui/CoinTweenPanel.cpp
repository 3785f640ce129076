/*
 * Launches coins from a pool towards a target and reports the amount each one carries through
 * onReceivedCoin when it lands. Awake fills the pool from the coins under the panel, and
 * GetTweenList adds copies of the template when too few are idle. Both kinds of launch take coins
 * from there, give each a random control point and call its Move with a callback that leads back
 * to IncreaseCoin. The overloads taking an anchored position first convert it through the shared
 * tempRect.
 */
#include "ui/CoinTweenPanel.h"

#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "ui/InterfacePosition.h"

namespace game {

namespace {

constexpr int kBurstSize = 20;

} // namespace

void CoinTweenPanel::Awake() {
    engine::Node& node = GetNode();
    coinTweens.clear();
    for (CoinTween* coin : node.GetComponentsInChildren<CoinTween>(true))
        coinTweens.emplace_back(coin);
    tweenParentTrans = node.Find("Coins");
    bezierControlPoint = node.Find("BezierControlPoint");
    if (engine::Node* temp = node.Find("TempRect"))
        tempRect = temp->GetComponent<engine::RectTransform>();
    // Without a canvas the overlay mode is assumed, which makes GetBezierPosByType scale its
    // offsets by 100.
    const engine::Canvas* canvas = engine::Canvas::Of(node);
    canvasRenderMode = canvas ? canvas->renderMode : engine::CanvasRenderMode::ScreenSpaceOverlay;
}

// Returns up to `count` idle coins, fewer when the template or the parent is gone or the template
// has no CoinTween. The coins stay inactive until Move, so a second call before that would return
// the same ones again.
std::vector<CoinTween*> CoinTweenPanel::GetTweenList(int count) {
    std::vector<CoinTween*> taken;
    std::erase_if(coinTweens, [](const engine::Handle<CoinTween>& h) { return !h.Alive(); });
    for (const auto& handle : coinTweens) {
        if (static_cast<int>(taken.size()) >= count)
            break;
        // Dead handles were erased above, so the pointer is used without a check.
        CoinTween* coin = handle.GetAlive();
        if (!coin->GetNode().ActiveInHierarchy())
            taken.push_back(coin);
    }
    while (static_cast<int>(taken.size()) < count) {
        const engine::Node* original = coinTemplate.GetAlive();
        engine::Node* parent = tweenParentTrans.GetAlive();
        if (!original || !parent)
            break;
        engine::Node& copy = engine::Instantiate(*original, parent);
        CoinTween* coin = copy.GetComponent<CoinTween>();
        if (!coin) {
            GetWorld().Destroy(copy);
            break;
        }
        // Idle until its flight starts, so that a burst that cannot fly leaves it reusable.
        copy.SetActive(false);
        coinTweens.emplace_back(coin);
        taken.push_back(coin);
    }
    return taken;
}

// Picks a random control point around the centre node; a larger spread bends the flights further
// apart. Type 1 on a canvas that is not in camera mode gives x within ±150 and y from −200 to 0
// pixels. A type outside 1 to 5 adds no offset, so such coins all bend through the centre itself.
engine::Vector3 CoinTweenPanel::GetBezierPosByType(int typeIndex) {
    engine::Random& random = GetWorld().GetRandom();
    float x = 0.0f;
    float y = 0.0f;
    switch (typeIndex) {
    case 1:
        x = random.Range(1.5f, -1.5f);
        y = static_cast<float>(random.Range(-2, 0));
        break;
    case 2:
        x = static_cast<float>(random.Range(3, -3));
        y = static_cast<float>(random.Range(-3, 0));
        break;
    case 3:
        x = static_cast<float>(random.Range(6, -6));
        y = static_cast<float>(random.Range(-3, 3));
        break;
    case 4:
        x = static_cast<float>(random.Range(6, -6));
        y = static_cast<float>(random.Range(-3, 0));
        break;
    case 5:
        x = static_cast<float>(random.Range(7, -6));
        y = static_cast<float>(random.Range(-8, 0));
        break;
    default:
        break;
    }
    // Offsets are in world units on a camera canvas and in canvas pixels otherwise.
    const float scale = canvasRenderMode == engine::CanvasRenderMode::ScreenSpaceCamera ? 1.0f : 100.0f;
    const engine::Node* centre = bezierControlPoint.GetAlive();
    const engine::Vector3 origin = centre ? InterfaceWorldPosition(*centre) : engine::Vector3::Zero();
    return origin + engine::Vector3{x, y, 0.0f} * scale;
}

void CoinTweenPanel::ShowCoins(engine::Vector3 startPos, engine::Node* targetTrans, int coinAmount, int type,
                               std::function<void()> onComplete, float duration) {
    if (!targetTrans || !bezierControlPoint.Alive())
        return;
    const std::vector<CoinTween*> coins = GetTweenList(kBurstSize);
    // Without a full burst the credits could not add up to the amount.
    if (static_cast<int>(coins.size()) < kBurstSize)
        return;
    // The division remainder goes to coin 0. For 47 coins each of the 19 others carries 2 and coin
    // 0 carries 2 + 7 = 9, which adds up to 47. For an amount of 5 the others carry 0 and coin 0
    // carries all 5.
    const int timeCoin = coinAmount / kBurstSize;
    const int finalCoin = timeCoin + coinAmount % kBurstSize;
    const engine::Handle<CoinTweenPanel> self(this);
    for (int i = 0; i < kBurstSize; ++i) {
        const engine::Vector3 control = GetBezierPosByType(type);
        // The rate of −1 selects the automatic speed by index, which makes coin 0 the slowest of
        // the burst. The callback holds a handle, so a coin that lands after the panel is gone
        // reports nothing.
        coins[static_cast<size_t>(i)]->Move(
            i, startPos, control, targetTrans, -1.0f,
            [self, i, finalCoin, timeCoin, onComplete] {
                if (CoinTweenPanel* panel = self.GetAlive())
                    panel->OnTweenCompleted(i, finalCoin, timeCoin, onComplete);
            },
            duration);
    }
}

void CoinTweenPanel::ShowCoins(engine::Vector2 anchorPos, engine::Node* targetTrans, int coinAmount, int type,
                               std::function<void()> onComplete, float duration) {
    engine::Vector3 start;
    if (AnchorToWorld(anchorPos, start))
        ShowCoins(start, targetTrans, coinAmount, type, std::move(onComplete), duration);
}

// Returns the launched coin, or null when nothing took off, in which case onComplete is never
// called. An `acce` of −1 means normal speed here, because the index passed on is 0.
CoinTween* CoinTweenPanel::ShowSingleCoin(engine::Vector3 startPos, engine::Node* targetTrans, int coinAmount, int type,
                                          float acce, std::function<void()> onComplete, float duration) {
    if (!targetTrans || !bezierControlPoint.Alive())
        return nullptr;
    const std::vector<CoinTween*> coins = GetTweenList(1);
    if (coins.empty())
        return nullptr;
    CoinTween* coin = coins.front();
    const engine::Handle<CoinTweenPanel> self(this);
    coin->Move(
        0, startPos, GetBezierPosByType(type), targetTrans, acce,
        [self, coinAmount, onComplete] {
            CoinTweenPanel* panel = self.GetAlive();
            if (!panel)
                return;
            // The amount is reported before onComplete runs, so the caller's callback sees
            // subscribers already notified.
            panel->IncreaseCoin(coinAmount);
            if (onComplete)
                onComplete();
        },
        duration);
    return coin;
}

CoinTween* CoinTweenPanel::ShowSingleCoin(engine::Vector2 anchorPos, engine::Node* targetTrans, int coinAmount,
                                          int type, float acce, std::function<void()> onComplete, float duration) {
    engine::Vector3 start;
    if (!AnchorToWorld(anchorPos, start))
        return nullptr;
    return ShowSingleCoin(start, targetTrans, coinAmount, type, acce, std::move(onComplete), duration);
}

void CoinTweenPanel::OnTweenCompleted(int index, int finalCoin, int timeCoin,
                                      const std::function<void()>& returnAction) {
    // With a positive duration coin 0 lands last, so it brings the remainder and ends the burst:
    // returnAction runs once, not 20 times.
    if (index != 0) {
        IncreaseCoin(timeCoin);
        return;
    }
    IncreaseCoin(finalCoin);
    if (returnAction)
        returnAction();
}

// An amount of 0 is sent out as well; CoinFlight launches its coins with 0 and relies on the event
// to pulse the counter.
void CoinTweenPanel::IncreaseCoin(int coin) {
    if (onReceivedCoin.HasSubscribers())
        onReceivedCoin.Invoke(coin);
}

bool CoinTweenPanel::AnchorToWorld(engine::Vector2 anchorPos, engine::Vector3& world) {
    engine::RectTransform* rect = tempRect.GetAlive();
    if (!rect)
        return false;
    // tempRect serves as a probe: it is moved to the anchored position and its world position is
    // read back at once. Each call overwrites the previous position, so nothing else should depend
    // on where it stands.
    rect->anchoredPosition = anchorPos;
    world = InterfaceWorldPosition(rect->GetNode());
    return true;
}

} // namespace game
