/*
 * Drives a floating joystick with simulated touches and checks where its base and knob end up and
 * which offsets its move event carries. Each scene test loads a fresh canvas, sets the pointer,
 * steps the world and only then reads the result, because the joystick reacts to the pointer in
 * the frame step. The scene tests run once per rule set, while the conversion from screen to
 * canvas coordinates is checked without a scene.
 */
#include "player/FloatingJoystick.h"

#include "PlayerScene.h"
#include "player/MoveCircle.h"
#include "player/N_MoveCircle.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using engine::Vector2;

TEST(FloatingJoystickScreenToCanvas, ScalesEachAxisToTheReferenceResolution) {
    const Vector2 screen(1080, 1920), reference(750, 1334);
    struct Case {
        Vector2 pixel, canvas;
    };
    // Canvas coordinates have their origin in the middle of the screen, and each axis scales on
    // its own: pixel (270, 480) gives (270 / 1080 - 0.5) × 750 = -187.5 and (480 / 1920 - 0.5) ×
    // 1334 = -333.5.
    for (const Case& c : {Case{{540, 960}, {0, 0}}, Case{{1080, 1920}, {375, 667}},
                          Case{{270, 480}, {-187.5f, -333.5f}}, Case{{0, 1920}, {-375, 667}}}) {
        SCOPED_TRACE(::testing::Message() << c.pixel.x << ", " << c.pixel.y);
        const Vector2 got = FloatingJoystick::ScreenToCanvas(c.pixel, reference, screen);
        EXPECT_FLOAT_EQ(got.x, c.canvas.x);
        EXPECT_FLOAT_EQ(got.y, c.canvas.y);
    }
}

class FloatingJoystickTest : public testing::PlayerScene {
protected:
    void SetUp() override {
        PlayerScene::SetUp();
        Load(CanvasJson());
    }
};

TEST_P(FloatingJoystickTest, CreationStoresTheInstanceAndSwitchesInputOn) {
    EXPECT_EQ(&Stick().GetNode(), tw.world().Roots()[0].get());
    EXPECT_TRUE(Stick().inputEnabled);
    EXPECT_EQ(Stick().radius, 50) << "the level-data radius is overwritten";
    // Asks for the rule set whose joystick is not in the scene, so an instance shared between the
    // two would show up here.
    FloatingJoystick* other =
        FloatingJoystick::InstanceOf(Set().rules == RuleSet::First ? RuleSet::Second : RuleSet::First);
    EXPECT_EQ(other, nullptr) << "each class has its own instance";
}

TEST_P(FloatingJoystickTest, BaseGoesWhereTheTouchBeginsAndTheKnobStaysWithinTheRadius) {
    // Has to stay a reference: the list grows with each event raised by the later steps, and a
    // copy would stay as it is now.
    auto& got = Record();
    PointAt({0, 0});
    tw.Step();
    EXPECT_EQ(BaseRect().anchoredPosition, Vector2(0, 0));
    EXPECT_EQ(Knob().anchoredPosition, Vector2(0, 0));
    EXPECT_TRUE(Base().ActiveSelf());
    EXPECT_FALSE(StartHint().ActiveSelf()) << "the first frame of a touch hides the start hint";

    PointAt({80, 0});
    tw.Step();
    EXPECT_EQ(Knob().anchoredPosition, Vector2(50, 0));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], Vector2(0, 0));
    EXPECT_EQ(got[1], Vector2(80, 0)) << "the event carries the unclamped offset";

    // Exactly the radius away is not clamped: the knob keeps the exact position a clamp would round.
    PointAt({30, 40});
    tw.Step();
    EXPECT_EQ(Knob().anchoredPosition.x, 30.0f);
    EXPECT_EQ(Knob().anchoredPosition.y, 40.0f);
    // The offset is 150 long, so the knob gets it scaled by 50 / 150, which keeps the direction:
    // (-30, 40).
    PointAt({-90, 120});
    tw.Step();
    EXPECT_EQ(Knob().anchoredPosition, Vector2(-30, 40));
    EXPECT_EQ(got.back(), Vector2(-90, 120));
    EXPECT_EQ(BaseRect().anchoredPosition, Vector2(0, 0)) << "moving the finger never moves the base";
}

TEST_P(FloatingJoystickTest, ABaseAwayFromTheCentreMeasuresFromItself) {
    auto& got = Record();
    PointAt({100, -60});
    tw.Step();
    EXPECT_EQ(BaseRect().anchoredPosition, Vector2(100, -60));
    PointAt({110, -60});
    tw.Step();
    EXPECT_EQ(Knob().anchoredPosition, Vector2(10, 0));
    EXPECT_EQ(got.back(), Vector2(10, 0));
}

TEST_P(FloatingJoystickTest, ReleaseReturnsTheKnobHidesTheBaseAndRaisesZero) {
    auto& got = Record();
    Hold({20, 20});
    tw.Step();
    PointAt({20, 20}, false);
    tw.Step();
    EXPECT_EQ(got.back(), Vector2(0, 0));
    EXPECT_EQ(Knob().anchoredPosition, Vector2(0, 0));
    EXPECT_FALSE(Base().ActiveSelf());
    EXPECT_FALSE(Stick().TouchStarted());
    // Idle frames raise zero too, once each.
    const size_t before = got.size();
    tw.Step(5);
    EXPECT_EQ(got.size(), before + 5);
    EXPECT_EQ(got.back(), Vector2(0, 0));
}

TEST_P(FloatingJoystickTest, SwitchingInputOffActsAsAReleaseAndOnAgainPlacesTheBaseAnew) {
    auto& got = Record();
    Hold({20, 0});
    tw.Step();
    Stick().inputEnabled = false;
    for (int frame = 0; frame < 3; ++frame) {
        // The finger stays down and keeps moving, so the zeros come from the switch and not from a
        // resting pointer.
        PointAt({40 + 10.0f * static_cast<float>(frame), 0});
        tw.Step();
        EXPECT_EQ(got.back(), Vector2(0, 0));
        EXPECT_FALSE(Base().ActiveSelf());
    }
    Stick().inputEnabled = true;
    PointAt({-70, 35});
    tw.Step();
    EXPECT_EQ(BaseRect().anchoredPosition, Vector2(-70, 35));
    // Measured from the old base at the centre this would be (-70, 35); zero shows that the touch
    // counts as a new one.
    EXPECT_EQ(got.back(), Vector2(0, 0));
    EXPECT_TRUE(Base().ActiveSelf());
}

TEST_P(FloatingJoystickTest, WithoutACanvasScalerATouchHidesTheHintAndStopsThere) {
    auto& got = Record();
    tw.world().Destroy(*tw.world().Roots()[0]->GetComponent<engine::CanvasScaler>());
    tw.Step();
    // Drops what the idle step above raised, so that the list below speaks for the touch frame
    // alone.
    got.clear();
    PointAt({25, 0});
    tw.Step();
    EXPECT_FALSE(StartHint().ActiveSelf());
    EXPECT_TRUE(Stick().TouchStarted()) << "the base is not placed for this touch";
    EXPECT_EQ(BaseRect().anchoredPosition, Vector2(0, 0));
    EXPECT_TRUE(got.empty()) << "the frame step stopped before raising the event";
}

TEST_P(FloatingJoystickTest, WithoutAMainPanelATouchStopsBeforeAnything) {
    tw.world().Destroy(*tw.world().Roots()[0]->Find("Main"));
    tw.Step();
    auto& got = Record();
    PointAt({25, 0});
    tw.Step();
    // Unlike the case without a scaler, the touch is not even registered, so the panel is needed
    // before the touch state changes.
    EXPECT_FALSE(Stick().TouchStarted());
    EXPECT_TRUE(got.empty());
}

INSTANTIATE_TEST_SUITE_P(RuleSets, FloatingJoystickTest, ::testing::Values(&testing::kFirstSet, &testing::kSecondSet),
                         testing::PlayerSetName);

} // namespace
} // namespace game
