/*
 * Flies coins from a CoinTweenPanel in a small JSON scene and checks where they are, what they
 * credit and when they return to the pool. The fixture owns the world, Load builds the scene and
 * fills panel and target, and tests then launch coins and advance time in fixed frames. Replacing
 * the world leaves both pointers stale until Load runs again.
 */
#include "ui/CoinTweenPanel.h"

#include "TestWorld.h"
#include "engine/canvas/CanvasScaler.h"
#include "engine/canvas/Image.h"
#include "progress/GameTypes.h"
#include "ui/InterfacePosition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <set>
#include <string>
#include <vector>

namespace game {
namespace {

using engine::Vector2;
using engine::Vector3;

const Vector3 kStart{100, 100, 0};
// This and kTarget must match the positions of BezierControlPoint and Target in PanelScene,
// because expected curve points are computed from the constants.
const Vector3 kControl{300, 800, 0};
const Vector3 kTarget{500, 1500, 0};

/// A coin panel on an overlay canvas with `pooledCoins` idle coins below "Coins", a coin template outside it, a
/// target node and a listener standing in for the coin wallet.
std::string PanelScene(int pooledCoins, int renderMode = 0, const std::string& extraTemplateComponents = "") {
    // Extra template components are pasted straight after the CoinTween entry, so a non-empty
    // string has to start with a comma.
    std::string coins;
    for (int i = 0; i < pooledCoins; ++i)
        coins += std::string(i ? "," : "") + R"({"name": "Pooled", "active": false,
                   "components": [{"type": "Image"}, {"type": "CoinTween"}]})";
    return R"({"format": "cargorun-scene", "version": 1, "nodes": [
      {"name": "Templates", "active": false, "children": [
        {"name": "Coin", "components": [{"type": "Image"}, {"type": "CoinTween"})" +
           extraTemplateComponents + R"(]}]},
      {"name": "Target", "position": [500, 1500, 0]},
      {"name": "UI", "components": [{"type": "Canvas", "renderMode": )" +
           std::to_string(renderMode) + R"(}], "children": [
        {"name": "CoinPanel", "components": [{"type": "CoinTweenPanel", "coinTemplate": "Templates/Coin"}],
         "children": [
          {"name": "Coins", "children": [)" +
           coins + R"(]},
          {"name": "BezierControlPoint", "position": [300, 800, 0]},
          {"name": "TempRect", "components": [{"type": "RectTransform"}]}]}]}]})";
}

class CoinTweenPanelTest : public ::testing::Test {
protected:
    CoinTweenPanelTest() : tw(engine::testing::TestWorldOptions{.frameSeconds = 0.05f}) { RegisterGameTypes(); }

    // Returns void because the ASSERT macros need that, and so hands its results over in panel and
    // target. It does not clear received, so a test that loads several times and reads the credits
    // clears it itself.
    void Load(int pooledCoins, int renderMode = 0, const std::string& extraTemplateComponents = "") {
        ASSERT_TRUE(tw.Load(PanelScene(pooledCoins, renderMode, extraTemplateComponents)));
        panel = tw.Get("UI/CoinPanel").GetComponent<CoinTweenPanel>();
        ASSERT_NE(panel, nullptr);
        target = &tw.Get("Target");
        panel->onReceivedCoin.Add([this](int n) { received.push_back(n); });
    }
    std::vector<CoinTween*> Coins() {
        return tw.world().Find("UI/CoinPanel/Coins")->GetComponentsInChildren<CoinTween>(true);
    }
    int ActiveCoins() {
        int n = 0;
        for (CoinTween* c : Coins())
            n += c->GetNode().ActiveInHierarchy() ? 1 : 0;
        return n;
    }
    int Received() const { return std::accumulate(received.begin(), received.end(), 0); }

    engine::testing::TestWorld tw;
    CoinTweenPanel* panel = nullptr;
    engine::Node* target = nullptr;
    std::vector<int> received;
};

// An amount is divided over the burst's 20 coins: the first 19 arrivals credit perCoin and the
// last one the rest. For 45 the share is 45 / 20 = 2 and the rest 45 - 19 × 2 = 7; for 5 the share
// is 0 and the last arrival credits all 5.
struct BurstCase {
    int amount;
    int perCoin;
    int lastCoin;
};

TEST_F(CoinTweenPanelTest, BurstSplitsTheAmountAndCallsBackOnceAfterTheLastArrival) {
    for (const BurstCase& c : {BurstCase{45, 2, 7}, BurstCase{5, 0, 5}, BurstCase{40, 2, 2}}) {
        SCOPED_TRACE(c.amount);
        received.clear();
        tw = engine::testing::TestWorld(engine::testing::TestWorldOptions{.frameSeconds = 0.05f});
        Load(0);
        int calls = 0;
        size_t eventsAtCallback = 0;
        // Records how many credits had arrived when the callback ran; 20 shows that it ran after
        // the last one, not merely in the same frame.
        auto done = [&] {
            ++calls;
            eventsAtCallback = received.size();
        };
        panel->ShowCoins(kStart, target, c.amount, 1, done, 1.0f);
        EXPECT_EQ(Coins().size(), 20u);
        EXPECT_EQ(ActiveCoins(), 20);
        // The slowest coin flies at rate 1 and needs the full second, so after 0.9 s the burst is
        // unfinished. The next 0.2 s bring it home, and the 0.4 s further down leave time for the
        // vanish.
        tw.StepSeconds(0.9f);
        EXPECT_EQ(calls, 0);
        EXPECT_LT(received.size(), 20u);
        tw.StepSeconds(0.2f);
        ASSERT_EQ(received.size(), 20u);
        for (size_t i = 0; i + 1 < received.size(); ++i)
            EXPECT_EQ(received[i], c.perCoin) << "arrival " << i;
        EXPECT_EQ(received.back(), c.lastCoin);
        EXPECT_EQ(Received(), c.amount);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(eventsAtCallback, 20u);
        tw.StepSeconds(0.4f);
        EXPECT_EQ(ActiveCoins(), 0) << "every coin vanished back into the pool";
        EXPECT_EQ(received.size(), 20u);
    }
}

TEST_F(CoinTweenPanelTest, BurstTakesIdleCoinsFirstAndMakesOnlyTheMissingOnes) {
    Load(20);
    const std::vector<CoinTween*> pooled = Coins();
    ASSERT_EQ(pooled.size(), 20u);
    // A duration of 100 s keeps these 12 coins in flight for the whole test. Each must be the next
    // idle coin in child order.
    for (int i = 0; i < 12; ++i)
        ASSERT_EQ(panel->ShowSingleCoin(kStart, target, 1, 0, 1.0f, nullptr, 100.0f), pooled[static_cast<size_t>(i)]);
    tw.Step();

    // 8 coins are still idle, so 12 must be made: 20 + 12 = 32.
    panel->ShowCoins(kStart, target, 20, 0, nullptr, 1.0f);
    const std::vector<CoinTween*> after = Coins();
    EXPECT_EQ(after.size(), 32u);
    for (CoinTween* coin : after)
        EXPECT_TRUE(coin->IsFlying());
    tw.StepSeconds(1.5f);
    EXPECT_EQ(Received(), 20) << "the burst credited its amount; the single coins are still on their way";
    EXPECT_EQ(ActiveCoins(), 12);

    // The pool only grows and is reused: another burst needs no new coins.
    panel->ShowCoins(kStart, target, 20, 0, nullptr, 1.0f);
    EXPECT_EQ(Coins().size(), 32u);
    EXPECT_EQ(ActiveCoins(), 32);
}

TEST_F(CoinTweenPanelTest, TypeZeroFliesEveryCoinOnTheSameCurveAtItsOwnSpeed) {
    Load(0);
    panel->ShowCoins(kStart, target, 20, 0, nullptr, 2.0f);
    const std::vector<CoinTween*> coins = Coins();
    ASSERT_EQ(coins.size(), 20u);
    tw.Step(); // the first frame shows the start point
    for (CoinTween* coin : coins)
        EXPECT_EQ(coin->GetNode().Position(), kStart);
    tw.Step(4);
    for (size_t i = 0; i < coins.size(); ++i) {
        SCOPED_TRACE(i);
        // Coin i runs at 1 + 0.1 × i. Five frames have passed, but the first showed t = 0, so four
        // count: coin 0 is at 4 × 0.05 / 2 = 0.1 and coin 19, at rate 2.9, is at 0.29.
        const float rate = 1.0f + 0.1f * static_cast<float>(i);
        const float t = 4.0f * 0.05f * rate / 2.0f;
        const Vector3 expected = CoinTween::GetBezierPos(t, kStart, kControl, kTarget);
        EXPECT_NEAR(coins[i]->GetNode().Position().x, expected.x, 1e-2f);
        EXPECT_NEAR(coins[i]->GetNode().Position().y, expected.y, 1e-2f);
    }
}

TEST_F(CoinTweenPanelTest, CurveEndFollowsAMovingTarget) {
    tw.SetFrameSeconds(0.1f);
    Load(0);
    CoinTween* coin = panel->ShowSingleCoin(kStart, target, 1, 0, 1.0f, nullptr, 1.0f);
    ASSERT_NE(coin, nullptr);
    tw.Step(3);
    const Vector3 moved{900, 200, 0};
    // The move comes after frames showing t = 0, 0.1 and 0.2. The expected point uses the new end
    // for the whole curve, so the coin jumps to that curve rather than bending away from where it
    // was.
    target->SetPosition(moved);
    tw.Step(); // shows t = 0.3
    EXPECT_EQ(coin->GetNode().Position(), CoinTween::GetBezierPos(0.3f, kStart, kControl, moved));
}

// Bounds for a coin's control point, relative to kControl and divided by the scale of the render
// mode; integral marks types whose offsets are whole numbers before scaling.
struct SpreadCase {
    int type;
    int renderMode;
    float xMin, xMax, yMin, yMax;
    bool integral;
};

/// The control point a coin's position implies at curve parameter t.
Vector3 ControlFrom(Vector3 position, float t) {
    // Solves u² × start + 2tu × control + t² × target = position for the control point. t must lie
    // strictly between 0 and 1, or the divisor is 0; at t = 0.2 it is 0.32.
    const float u = 1.0f - t;
    return (position - kStart * (u * u) - kTarget * (t * t)) / (2.0f * t * u);
}

TEST_F(CoinTweenPanelTest, ControlPointsSpreadByTypeInCanvasPixelsOrWorldUnits) {
    const std::vector<SpreadCase> cases = {
        {1, 0, -1.5f, 1.5f, -2, -1, false}, {2, 0, -3, 3, -3, -1, true}, {3, 0, -6, 6, -3, 2, true},
        {4, 0, -6, 6, -3, -1, true},        {5, 0, -6, 7, -8, -1, true}, {5, 1, -6, 7, -8, -1, true},
        {9, 0, 0, 0, 0, 0, true},
    };
    for (const SpreadCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << ", render mode " << c.renderMode);
        // A new world per case starts with an empty pool, so child order is launch order and the
        // index i gives the coin's speed.
        tw = engine::testing::TestWorld(engine::testing::TestWorldOptions{.frameSeconds = 0.05f});
        Load(0, c.renderMode);
        // Render mode 1 spreads in world units, mode 0 in pixels, 100 to a unit: the x bound of
        // 1.5 for type 1 means 150 pixels.
        const float scale = c.renderMode == 1 ? 1.0f : 100.0f;
        panel->ShowCoins(kStart, target, 20, c.type, nullptr, 10.0f);
        tw.Step(41); // coin 0 at t = 40 × 0.05 / 10, far enough along to read its control point back
        std::set<float> xs;
        const std::vector<CoinTween*> coins = Coins();
        for (size_t i = 0; i < coins.size(); ++i) {
            SCOPED_TRACE(i);
            // Coin 0 is at 0.2 and coin 19 at 2 × 2.9 / 10 = 0.58, so no coin has landed and
            // ControlFrom applies to all of them.
            const float t = 40.0f * 0.05f * (1.0f + 0.1f * static_cast<float>(i)) / 10.0f;
            const Vector3 offset = (ControlFrom(coins[i]->GetNode().Position(), t) - kControl) / scale;
            EXPECT_GE(offset.x, c.xMin - 0.01f);
            EXPECT_LE(offset.x, c.xMax + 0.01f);
            EXPECT_GE(offset.y, c.yMin - 0.01f);
            EXPECT_LE(offset.y, c.yMax + 0.01f);
            EXPECT_NEAR(offset.z, 0.0f, 0.01f);
            if (c.integral) {
                EXPECT_NEAR(offset.x, std::round(offset.x), 0.01f);
                EXPECT_NEAR(offset.y, std::round(offset.y), 0.01f);
            }
            xs.insert(std::round(offset.x * 10.0f));
        }
        if (c.xMax > c.xMin) {
            EXPECT_GE(xs.size(), 3u) << "reversed bounds still spread the coins";
        }
    }
}

TEST_F(CoinTweenPanelTest, SingleCoinWithDoubleSpeedLandsAfterHalfTheDuration) {
    tw.SetFrameSeconds(0.1f);
    Load(0);
    std::vector<std::string> order;
    panel->onReceivedCoin.Add([&](int n) { order.push_back("credit " + std::to_string(n)); });
    CoinTween* coin = panel->ShowSingleCoin(
        kStart, target, 9, 3, 2.0f, [&] { order.push_back("done"); }, 1.0f);
    ASSERT_NE(coin, nullptr);
    // At double speed a 1 s flight takes 0.5 s, which is five frames of 0.1 s: still flying after
    // four, landed on the fifth.
    tw.Step(4);
    EXPECT_TRUE(coin->IsFlying());
    EXPECT_TRUE(order.empty());
    tw.Step();
    EXPECT_FALSE(coin->IsFlying());
    EXPECT_EQ(order, (std::vector<std::string>{"credit 9", "done"}));
    EXPECT_EQ(received, std::vector<int>{9});
}

TEST_F(CoinTweenPanelTest, ArrivedCoinGrowsFadesAndReturnsToThePool) {
    // With the template's colour driver ahead of its scale driver, the fade ends the vanish one frame before the
    // scale would have finished.
    for (const std::string drivers :
         {"", R"(, {"type": "VantoTweenColorDriver"}, {"type": "VantoTweenScaleDriver"})"}) {
        SCOPED_TRACE(drivers);
        received.clear();
        tw = engine::testing::TestWorld(engine::testing::TestWorldOptions{.frameSeconds = 0.1f});
        Load(0, 0, drivers);
        CoinTween* coin = panel->ShowSingleCoin(kStart, target, 1, 0, 1.0f, nullptr, 0.5f);
        ASSERT_NE(coin, nullptr);
        engine::Image* image = coin->image.Get();
        ASSERT_NE(image, nullptr);
        tw.Step(5);
        ASSERT_FALSE(coin->IsFlying());
        // The coin stays active for its vanish; this position is kept to check that it no longer
        // moves.
        const Vector3 landedAt = coin->GetNode().Position();
        EXPECT_TRUE(coin->GetNode().ActiveSelf());
        tw.Step(3);
        EXPECT_EQ(image->color, engine::Color(1, 1, 1, 0));
        EXPECT_EQ(coin->GetNode().Position(), landedAt);
        EXPECT_FALSE(coin->GetNode().ActiveSelf());

        // Reused: opaque, unscaled and at the new start again, with nothing left of the vanish.
        EXPECT_EQ(panel->ShowSingleCoin(Vector3{7, 8, 0}, target, 1, 0, 1.0f, nullptr, 0.5f), coin);
        EXPECT_EQ(coin->GetNode().LocalScale(), Vector3::One());
        EXPECT_EQ(image->color, engine::Color::White());
        EXPECT_EQ(coin->GetNode().Position(), Vector3(7, 8, 0));
        // The new flight takes five frames, so the coin is still flying here. A tween left over
        // from the vanish would show as a changed scale or alpha within these two frames.
        tw.Step(2);
        EXPECT_EQ(coin->GetNode().LocalScale(), Vector3::One());
        EXPECT_EQ(image->color, engine::Color::White());
    }
}

TEST_F(CoinTweenPanelTest, ZeroDurationLandsOnTheNextFrame) {
    Load(0);
    int calls = 0;
    panel->ShowCoins(
        kStart, target, 45, 0, [&] { ++calls; }, 0.0f);
    tw.Step();
    EXPECT_EQ(Received(), 45);
    EXPECT_EQ(calls, 1);
}

TEST_F(CoinTweenPanelTest, MissingTargetOrTemplateFliesNothing) {
    Load(0);
    panel->ShowCoins(kStart, nullptr, 45, 0, nullptr, 1.0f);
    EXPECT_EQ(panel->ShowSingleCoin(kStart, nullptr, 1, 0, 1.0f, nullptr, 1.0f), nullptr);
    // The missing target is tried while the template is still set, because Reset lasts for the
    // rest of the test; from here only the template is missing.
    panel->coinTemplate.Reset();
    panel->ShowCoins(kStart, target, 45, 0, nullptr, 1.0f);
    EXPECT_EQ(panel->ShowSingleCoin(kStart, target, 1, 0, 1.0f, nullptr, 1.0f), nullptr);
    tw.Step(40);
    EXPECT_TRUE(Coins().empty());
    EXPECT_TRUE(received.empty());
}

TEST_F(CoinTweenPanelTest, CoinLandsWhereItsTargetWasLastSeenWhenTheTargetIsRemoved) {
    Load(0);
    panel->ShowSingleCoin(kStart, target, 3, 0, 1.0f, nullptr, 1.0f);
    tw.Step(5);
    // target must not be used after this. The coin has flown 0.25 s of its 1 s, so the next second
    // covers the rest, and its credit of 3 must still arrive exactly once.
    tw.world().Destroy(*target);
    tw.StepSeconds(1.0f);
    EXPECT_EQ(received, std::vector<int>{3});
}

TEST_F(CoinTweenPanelTest, AnchoredStartAndInterfaceCoinsUseTheCanvasLayout) {
    // Canvas scaled from a 750 × 1334 reference; the coin template and the target are interface elements.
    ASSERT_TRUE(tw.Load(R"({"format": "cargorun-scene", "version": 1, "nodes": [
      {"name": "UI", "components": [{"type": "Canvas"}, {"type": "CanvasScaler"}], "children": [
        {"name": "Templates", "active": false, "children": [
          {"name": "Coin", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "CoinTween"}]}]},
        {"name": "Wallet", "components": [{"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
                                           "anchoredPosition": [-60, -40]}]},
        {"name": "CoinPanel", "components": [{"type": "CoinTweenPanel", "coinTemplate": "UI/Templates/Coin"}],
         "children": [
          {"name": "Coins", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                            "sizeDelta": [0, 0]}]},
          {"name": "BezierControlPoint", "components": [{"type": "RectTransform"}]},
          {"name": "TempRect", "components": [{"type": "RectTransform"}]}]}]}]})"));
    panel = tw.Get("UI/CoinPanel").GetComponent<CoinTweenPanel>();
    ASSERT_NE(panel, nullptr);
    const auto* canvas = tw.Get("UI").GetComponent<engine::Canvas>();
    const float f = canvas->ScaleFactor();
    const Vector2 size = canvas->Size();

    CoinTween* coin = panel->ShowSingleCoin(Vector2{100, -200}, &tw.Get("UI/Wallet"), 1, 0, 1.0f, nullptr, 1.0f);
    ASSERT_NE(coin, nullptr);
    // A Vector2 start is an offset from the canvas centre. On a canvas of 750 × 1334 it would be
    // (375 + 100, 667 - 200) = (475, 467).
    const Vector2 startCanvas = size * 0.5f + Vector2{100, -200};
    // World positions are canvas positions times the scale factor, while CanvasPivot answers in
    // canvas units. Both are read before any frame runs, so launching alone must place the coin.
    const Vector3 startWorld = InterfaceWorldPosition(coin->GetNode());
    EXPECT_NEAR(startWorld.x, startCanvas.x * f, 0.01f);
    EXPECT_NEAR(startWorld.y, startCanvas.y * f, 0.01f);
    const Vector2 startShown = coin->GetNode().GetComponent<engine::RectTransform>()->CanvasPivot();
    EXPECT_NEAR(startShown.x, startCanvas.x, 0.01f);
    EXPECT_NEAR(startShown.y, startCanvas.y, 0.01f);

    // Halfway, the coin shows on the curve from the start over the canvas centre to the wallet's corner.
    tw.Step(11);
    const Vector3 wallet{size.x - 60, size.y - 40, 0};
    const Vector3 centre{size.x * 0.5f, size.y * 0.5f, 0};
    // The first frame shows the start, so 11 frames stand at 10 × 0.05 = 0.5 of the 1 s flight.
    // There the curve weighs start, centre and wallet by 0.25, 0.5 and 0.25.
    const Vector3 expected = CoinTween::GetBezierPos(0.5f, {startCanvas.x, startCanvas.y, 0}, centre, wallet);
    const Vector2 shown = coin->GetNode().GetComponent<engine::RectTransform>()->CanvasPivot();
    EXPECT_NEAR(shown.x, expected.x, 0.01f);
    EXPECT_NEAR(shown.y, expected.y, 0.01f);
}

} // namespace
} // namespace game
