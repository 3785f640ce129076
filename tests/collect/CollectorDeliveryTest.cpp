/*
 * Drives a collector over a delivery point on the real game loop and checks what unloading does to
 * the coins, the stack, the joystick, the cargo blink and the win panel. The tests build a level,
 * pick items up by moving the rig onto them, then touch the delivery node and step time until the
 * groups have arrived. Contacts count on entry, so the helpers park the rig at the origin between
 * touches. Timing matters throughout: a touch itself uses up one 0.02 s frame, and the waits are
 * chosen around the item pause, the flight and the arrival times.
 */
#include "CollectorScene.h"
#include "engine/canvas/Text.h"
#include "player/FollowCamera.h"
#include "progress/CoinController.h"
#include "ui/Win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game {
namespace {

using engine::Vector3;
using testing::CollectorScene;
using testing::kFirstCollector;
using testing::kSecondCollector;

// Lies on the opposite side of the origin from the item row, which starts at x = 10, so neither
// picking nor parking brushes the delivery point.
constexpr Vector3 kDeliveryAt{-10.0f, 0.0f, 0.0f};

class CollectorDelivery : public CollectorScene {
protected:
    // The defaults keep the win and the full-load blink out of the way; a test that wants either
    // one passes a small target or capacity.
    void BuildRun(int items, int deliveriesToWin = 1000, int capacity = 100) {
        Build({.capacity = capacity,
               .deliveriesToWin = deliveriesToWin,
               .nodes = Row("Item", items) + Delivery(kDeliveryAt)});
    }
    int Coins() { return CoinController::instance->coins; }
    Win& WonPanel() { return *Win::Get(tw.world()); }
    /// Touches the delivery point and lets the unloading finish.
    void Deliver() {
        // Moving away after the contact frame ends the overlap, so a later touch is a new entry.
        // One second is well beyond the last arrival of the loads used here.
        Touch("Delivery");
        Park();
        tw.StepSeconds(1.0f);
    }
    /// Picks up items `from`..`to` − 1 of the row and lets them land.
    void PickRange(int from, int to) {
        for (int i = from; i < to; ++i)
            Touch("Item" + std::to_string(i));
        Park();
        tw.StepSeconds(1.0f);
    }
};

TEST_P(CollectorDelivery, UnloadsTwentyFiveItemsInGroupsOfTenPayingOneCoinEach) {
    BuildRun(25);
    PickRow("Item", 25);
    ASSERT_EQ(Stack().ChildCount(), 25);
    ASSERT_EQ(Coins(), 0);

    // Fine frames that land on exact binary times, so that arrivals can be told apart by 0.02 s.
    const float dt = 1.0f / 128.0f;
    // Must come after PickRow, whose waits are meant for 0.02 s frames.
    tw.SetFrameSeconds(dt);
    // Does the same move as PlaceCollectorAt but without its frame, because the loop below has to
    // read the clock before the frame in which contact happens.
    RigNode().SetPosition(kDeliveryAt - (CollectorNode().Position() - RigNode().Position()));
    double contactFrameStart = 0.0;
    // Frames are now shorter than a physics step, so the contact can take several of them. The
    // joystick switching off marks it, and the guard ends the loop if it does not come.
    for (int guard = 0; guard < 10 && Joystick().inputEnabled; ++guard) {
        contactFrameStart = tw.world().GetTime().time;
        tw.Step();
    }
    ASSERT_FALSE(Joystick().inputEnabled) << "the delivery contact switches the joystick off";
    EXPECT_EQ(MarkerColor("Level/Delivery/Marker"), kMarkerColor);
    // The carried count drops at once, while the items themselves stay in the stack until their
    // group arrives.
    EXPECT_EQ(C().CarriedCount(), 0);
    EXPECT_EQ(C().DeliveredCount(), 25) << "items count from the moment they are sent";

    struct Arrival {
        int coins;
        double seconds;
    };
    std::vector<Arrival> arrivals;
    bool joystickBackAtLast = false;
    std::vector<std::string> firstGroupLeft;
    // 80 frames of 1/128 s make 0.625 s, enough to pass the last expected arrival at 0.34 s and to
    // notice a surplus one.
    for (int frame = 0; frame < 80; ++frame) {
        const int before = Coins();
        tw.Step();
        if (Coins() == before)
            continue;
        arrivals.push_back({Coins(), tw.world().GetTime().time - contactFrameStart});
        EXPECT_EQ(tw.store().GetInt(ProgressStrings::CoinKey()), Coins()) << "stored at once";
        // Taken in the very frame the first group pays, before the second group leaves the stack
        // 0.02 s later.
        if (Coins() == 10)
            for (const auto& child : Stack().Children())
                firstGroupLeft.push_back(child->Name());
        if (Coins() < 25)
            EXPECT_FALSE(Joystick().inputEnabled);
        else
            joystickBackAtLast = Joystick().inputEnabled;
    }
    ASSERT_EQ(arrivals.size(), 3u);
    // An arrival shows up at the end of the first frame that reaches its due time, so the measured
    // value lies between the due time and one frame later. The small tolerance below absorbs
    // rounding.
    const double expected[] = {0.30, 0.32, 0.34};
    const int coins[] = {10, 20, 25};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(arrivals[static_cast<size_t>(i)].coins, coins[i]);
        EXPECT_GE(arrivals[static_cast<size_t>(i)].seconds, expected[i] - 1e-6);
        EXPECT_LT(arrivals[static_cast<size_t>(i)].seconds, expected[i] + dt);
    }
    EXPECT_TRUE(joystickBackAtLast) << "control returns with the last arrival";
    EXPECT_EQ(Stack().ChildCount(), 0);
    EXPECT_EQ(MarkerColor("Level/Delivery/Marker"), engine::Color::White());

    // The last picked leave first: after the first ten arrived, items 0..14 are left.
    std::vector<std::string> want;
    for (int i = 0; i < 15; ++i)
        want.push_back("Item" + std::to_string(i));
    EXPECT_EQ(firstGroupLeft, want);

    // One label call per arrival: the first shows at once, the rest wait out the money label's throttle.
    EXPECT_EQ(Money().PendingAmount(), 24);
    int labels = 0;
    // Counts the visible texts reading exactly one coin's worth. The comparison binds tighter than
    // the conditional, so each match adds 1. With 25 coins paid, one shown and 24 pending add up.
    for (const auto& child : At("Canvas").Children())
        if (const auto* text = child->GetComponent<engine::Text>(); text && child->ActiveSelf())
            labels += text->text == ProgressStrings::MoneyLabelPrefix(Set().rules) + "1" +
                                        ProgressStrings::MoneyLabelSuffix(Set().rules)
                          ? 1
                          : 0;
    EXPECT_EQ(labels, 1);
}

TEST_P(CollectorDelivery, WithNothingCarriedTheDeliveryPointDoesNothing) {
    BuildRun(0);
    Touch("Delivery");
    EXPECT_TRUE(Joystick().inputEnabled);
    EXPECT_EQ(MarkerColor("Level/Delivery/Marker"), engine::Color::White());
    EXPECT_EQ(C().DeliveredCount(), 0);
}

TEST_P(CollectorDelivery, WinsAtTheTargetAndNeverAgainInTheLevel) {
    BuildRun(12, 6);
    // Read before the win so the check below measures the one subscription that goes away,
    // whatever else listens to the joystick.
    const int moverSubscriptions = Joystick().onMove.Count();
    PickRange(0, 5);
    Deliver();
    EXPECT_EQ(Coins(), 5);
    EXPECT_FALSE(WonPanel().isShowIng) << "5 of 6 does not win";
    EXPECT_TRUE(Joystick().inputEnabled);

    PickRange(5, 6);
    Touch("Delivery");
    // With the touch frame this is 0.26 s after contact, short of the 0.30 s at which the single
    // group lands; the next wait brings it to 0.36 s.
    tw.StepSeconds(0.24f);
    EXPECT_FALSE(WonPanel().isShowIng) << "the win waits for the last arrival";
    tw.StepSeconds(0.1f);
    EXPECT_EQ(Coins(), 6);
    EXPECT_TRUE(WonPanel().isShowIng);
    EXPECT_TRUE(At("Canvas/WinPanel").ActiveSelf());
    EXPECT_FALSE(Joystick().inputEnabled);
    EXPECT_EQ(Joystick().onMove.Count(), moverSubscriptions - 1) << "the mover lets go of the joystick";
    EXPECT_EQ(At("Main Camera").Tag(), "Untagged");
    EXPECT_EQ(tw.world().FindWithTag("MainCamera"), nullptr);
    EXPECT_EQ(C().DeliveredCount(), kDeliveredAfterWin);

    // A full target's worth more in the same level pays but does not win again.
    WonPanel().Hide();
    // The rig still stands on the delivery point from the winning touch and has to leave it before
    // it can enter again.
    Park();
    PickRange(6, 12);
    Deliver();
    EXPECT_EQ(Coins(), 12);
    EXPECT_FALSE(WonPanel().isShowIng);
}

TEST_P(CollectorDelivery, TheBlinkOfAFullLoadStopsAtTheDelivery) {
    // Capacity equals the number of items, so the third pick-up is the one that fills the load.
    BuildRun(3, 1000, 3);
    PickRange(0, 2);
    EXPECT_FALSE(C().IsBlinking());
    EXPECT_EQ(CargoAlpha(), 0.0f);
    Touch("Item2"); // The blink has run 0.02 s after this frame.
    ASSERT_TRUE(C().IsBlinking());
    // 0.42 s into a fade of 0.8 s. The bounds are wide so that they accept a partly risen alpha
    // without fixing the curve.
    tw.Step(20);
    const float rising = CargoAlpha();
    EXPECT_GT(rising, 0.2f);
    EXPECT_LT(rising, 1.0f);
    tw.Step(19); // 0.8 s: the first fade has reached 1.
    EXPECT_NEAR(CargoAlpha(), 1.0f, 0.01f);
    tw.Step(40); // 1.6 s: the second has reached 0.
    EXPECT_NEAR(CargoAlpha(), 0.0f, 0.01f);
    tw.Step(40);
    EXPECT_NEAR(CargoAlpha(), 1.0f, 0.01f) << "each loop starts again from the first fade";

    Touch("Delivery");
    EXPECT_FALSE(C().IsBlinking());
    // The alpha is read twice, soon after the stop and a second later, so a blink that kept
    // running would be caught in at least one phase.
    tw.StepSeconds(0.1f);
    EXPECT_EQ(CargoAlpha(), 0.0f);
    tw.StepSeconds(1.0f);
    EXPECT_EQ(CargoAlpha(), 0.0f);
}

TEST_P(CollectorDelivery, ItemsStillFlyingToTheirSlotsAreUnloadedToo) {
    BuildRun(3);
    for (int i = 0; i < 2; ++i)
        Touch("Item" + std::to_string(i));
    // The second item is now 0.06 s past its contact, so both pauses of 0.05 s are over and both
    // items hang in the stack, but neither flight has ended.
    tw.Step(2);
    ASSERT_EQ(Stack().ChildCount(), 2);
    ASSERT_EQ(C().InFlightCount(), 2);
    Touch("Delivery");
    Park();
    tw.StepSeconds(1.0f);
    EXPECT_EQ(Coins(), 2);
    EXPECT_EQ(C().InFlightCount(), 0) << "an item taken from the stack before landing no longer counts as flying";
    EXPECT_TRUE(Joystick().inputEnabled);
    Touch("Item2");
    EXPECT_EQ(C().CarriedCount(), 1);
}

TEST_P(CollectorDelivery, AnItemPickedUpDuringTheUnloadingDoesNotLockTheJoystick) {
    BuildRun(4);
    PickRange(0, 3);
    Touch("Delivery");
    // Only 0.08 s after the contact began, long before the first arrival, so the next pick-up
    // falls inside the unloading.
    tw.Step(3);
    ASSERT_FALSE(Joystick().inputEnabled) << "still unloading";
    Touch("Item3");
    ASSERT_EQ(C().CarriedCount(), 1) << "picked up on the way past";
    Park();
    tw.StepSeconds(1.0f);
    EXPECT_EQ(Coins(), 3);
    EXPECT_TRUE(Joystick().inputEnabled) << "control comes back although the stack is not empty";
    EXPECT_EQ(Stack().ChildCount(), 1);
    EXPECT_EQ(C().CarriedCount(), 1);
    Deliver();
    EXPECT_EQ(Coins(), 4) << "and it goes with the next delivery";
    EXPECT_TRUE(Joystick().inputEnabled);
}

TEST_P(CollectorDelivery, AnItemStillInItsPauseAtTheDeliveryGoesWithTheNextOne) {
    BuildRun(3);
    PickRange(0, 2);
    Touch("Item2");
    Touch("Delivery"); // 0.02 s into the item's 0.05 s pause
    Park();
    tw.StepSeconds(1.0f);
    EXPECT_EQ(Coins(), 2);
    EXPECT_TRUE(Joystick().inputEnabled);
    EXPECT_EQ(C().CarriedCount(), 1) << "still carried, so a delivery point takes it";
    Deliver();
    EXPECT_EQ(Coins(), 3);
    EXPECT_EQ(Stack().ChildCount(), 0);
}

TEST_P(CollectorDelivery, TheWonPanelSaysHowManyItemsAreLeftBehind) {
    BuildRun(6, 3);
    PickRange(0, 4);
    // Of six items, 0 to 3 are delivered, Item4 is carried and Item5 was not touched, which gives
    // 6 − 4 = 2 left behind.
    Touch("Item4"); // still in its pause at the delivery: carried, not delivered
    Deliver();
    ASSERT_TRUE(WonPanel().isShowIng);
    EXPECT_EQ(TextAt("Canvas/WinPanel/Subtitle"), "4 delivered, 2 left behind");
}

TEST_P(CollectorDelivery, TheWonPanelSaysSoWhenEveryItemWasDelivered) {
    BuildRun(3, 3);
    PickRange(0, 3);
    Deliver();
    ASSERT_TRUE(WonPanel().isShowIng);
    EXPECT_EQ(TextAt("Canvas/WinPanel/Subtitle"), "All 3 items delivered!");
}

TEST_P(CollectorDelivery, ConsumableAndViewTriggersNeedNoLoad) {
    Build({.nodes = Marker("Snack", Tags().consumable, {-12.0f, 0.0f, 0.0f}) +
                    Marker("Close", Tags().closeView, {-14.0f, 0.0f, 0.0f}) +
                    Marker("Wide", Tags().defaultView, {-16.0f, 0.0f, 0.0f})});
    // Handles are used because touching the snack destroys it together with its child; a plain
    // reference would dangle.
    engine::Handle<engine::Node> snack(LevelNode("Snack"));
    engine::Handle<engine::Node> snackChild(LevelNode("Snack/Child"));
    Touch("Snack");
    EXPECT_EQ(snack.Get(), nullptr);
    EXPECT_EQ(snackChild.Get(), nullptr);

    FollowCamera& follow = *FollowCamera::On(CollectorNode(), Set().rules);
    const Vector3 close = follow.closeViewOffset;
    // If the close offset were zero, the return to zero checked at the end would prove nothing.
    ASSERT_FALSE(close == Vector3::Zero());
    Touch("Close");
    EXPECT_TRUE(follow.offsetTween.IsActive());
    tw.StepSeconds(1.05f);
    EXPECT_TRUE(follow.viewOffset == close);
    Touch("Wide");
    tw.StepSeconds(2.0f);
    EXPECT_TRUE(follow.viewOffset == Vector3::Zero());
    EXPECT_EQ(C().CarriedCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(BothRuleSets, CollectorDelivery, ::testing::Values(&kFirstCollector, &kSecondCollector),
                         testing::CollectorSetName);

} // namespace
} // namespace game
