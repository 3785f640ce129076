/*
 * Checks the tween drivers for scale, fade, position, rotation, anchored position and colour
 * against values worked out by hand. A start sets a target and a duration, each stepped frame
 * moves the value at a constant rate, and the last frame sets the target exactly and runs the
 * completion callback. Frames last 0.1 s, so a duration of 0.5 s takes five steps. Tweens begun
 * through the static functions reuse the node's driver and clear its callback, while starting a
 * driver directly keeps it.
 */
#include "TestWorld.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "progress/GameTypes.h"
#include "ui/VantoTweenAnchorPosDriver.h"
#include "ui/VantoTweenExtension.h"
#include "ui/VantoTweenPositionDriver.h"
#include "ui/VantoTweenRotationDriver.h"

#include <gtest/gtest.h>

#include <functional>

namespace game {
namespace {

using engine::Color;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

/// Equal rotations compare equal whatever their Euler form.
float AngleBetween(Quaternion a, Quaternion b) {
    return Quaternion::Angle(a, b);
}

class VantoTweenDriverTest : public ::testing::Test {
protected:
    VantoTweenDriverTest() : tw(engine::testing::TestWorldOptions{.frameSeconds = 0.1f}) { RegisterGameTypes(); }

    engine::Node& NewNode(const char* name, engine::Node* parent = nullptr) {
        return tw.world().CreateNode(name, parent);
    }
    std::function<void()> Count(int& calls) {
        // The counter is captured by reference, so it has to stay in scope for as long as frames
        // are stepped with this callback attached.
        return [&calls] { ++calls; };
    }

    engine::testing::TestWorld tw;
};

TEST_F(VantoTweenDriverTest, ScaleGrowsAtAFixedRateAndSnapsWithOneCallback) {
    engine::Node& node = NewNode("Coin");
    int calls = 0;
    VantoTweenExtension::VantoTweenDoScale(node, {2, 2, 2}, 0.5f).OnComplete(Count(calls));
    for (int frame = 1; frame <= 4; ++frame) {
        SCOPED_TRACE(frame);
        tw.Step();
        // From 1 to 2 in 0.5 s is 2 per second, or 0.2 per frame: 1.2, 1.4, 1.6, 1.8, and the
        // fifth frame lands on 2.
        const float expected = 1.0f + 0.2f * static_cast<float>(frame);
        EXPECT_NEAR(node.LocalScale().x, expected, 1e-5f);
        EXPECT_NEAR(node.LocalScale().z, expected, 1e-5f);
        EXPECT_EQ(calls, 0);
    }
    tw.Step();
    // Compared exactly, unlike the frames before: the end value is the target itself and not a sum
    // that carries rounding error.
    EXPECT_EQ(node.LocalScale().x, 2.0f);
    EXPECT_EQ(node.LocalScale().y, 2.0f);
    EXPECT_EQ(calls, 1);
    tw.Step(5);
    EXPECT_EQ(node.LocalScale(), Vector3(2, 2, 2));
    EXPECT_EQ(calls, 1);
}

TEST_F(VantoTweenDriverTest, DurationOfZeroOrLessNeverChangesTheValueNorCalls) {
    for (float duration : {0.0f, -0.5f}) {
        SCOPED_TRACE(duration);
        engine::Node& node = NewNode("Coin");
        auto& image = node.AddComponent<engine::Image>();
        int calls = 0;
        VantoTweenExtension::VantoTweenDoScale(node, {3, 3, 3}, duration).OnComplete(Count(calls));
        VantoTweenExtension::VantoTweenDoFade(image, 0.0f, duration).OnComplete(Count(calls));
        // Ten frames are a full second. A duration of zero does not mean an instant jump, and code
        // that waits for the completion would wait forever.
        tw.Step(10);
        EXPECT_EQ(node.LocalScale(), Vector3::One());
        EXPECT_EQ(image.color, Color::White());
        EXPECT_EQ(calls, 0);
    }
}

TEST_F(VantoTweenDriverTest, FadeKeepsTheImageColour) {
    engine::Node& node = NewNode("Coin");
    auto& image = node.AddComponent<engine::Image>();
    image.color = {0.2f, 0.4f, 0.6f, 1.0f};
    int calls = 0;
    VantoTweenExtension::VantoTweenDoFade(image, 0.0f, 0.4f).OnComplete(Count(calls));
    tw.Step(2);
    // Alpha falls by 1 / 0.4 = 2.5 per second, so two frames take it from 1 to 0.5 while the other
    // channels stay as they were.
    EXPECT_NEAR(image.color.a, 0.5f, 1e-5f);
    EXPECT_NEAR(image.color.r, 0.2f, 1e-6f);
    EXPECT_NEAR(image.color.g, 0.4f, 1e-6f);
    EXPECT_NEAR(image.color.b, 0.6f, 1e-6f);
    tw.Step(2);
    EXPECT_EQ(image.color.a, 0.0f);
    EXPECT_EQ(image.color.r, 0.2f);
    EXPECT_EQ(image.color.g, 0.4f);
    EXPECT_EQ(image.color.b, 0.6f);
    EXPECT_EQ(calls, 1);
}

TEST_F(VantoTweenDriverTest, RestartThroughTheStaticFunctionRetargetsOneDriverAndDropsTheOldCallback) {
    engine::Node& node = NewNode("Coin");
    int first = 0;
    int third = 0;
    VantoTweenExtension::VantoTweenDoScale(node, {2, 2, 2}, 1.0f).OnComplete(Count(first));
    tw.Step(5); // halfway: 1.5
    // No callback is given here, and the first one must not be inherited: its counter is still 0
    // after this tween ends.
    VantoTweenExtension::VantoTweenDoScale(node, {0.5f, 0.5f, 0.5f}, 0.5f);
    EXPECT_EQ(node.GetComponents<VantoTweenScaleDriver>().size(), 1u);
    tw.Step();
    // From 1.5 to 0.5 in 0.5 s is 0.2 per frame, giving 1.3; starting again from the old origin
    // would give another value.
    EXPECT_NEAR(node.LocalScale().x, 1.3f, 1e-5f); // from where it stood, 2 per second down
    tw.Step(4);
    EXPECT_EQ(node.LocalScale(), Vector3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(first, 0);

    VantoTweenExtension::VantoTweenDoScale(node, {1, 1, 1}, 0.2f).OnComplete(Count(third));
    tw.Step(2);
    EXPECT_EQ(node.GetComponents<VantoTweenScaleDriver>().size(), 1u);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(third, 1);
}

TEST_F(VantoTweenDriverTest, CompletionMayChainANewStartOnTheSameDriver) {
    engine::Node& node = NewNode("Coin");
    int back = 0;
    auto& driver = VantoTweenExtension::VantoTweenDoScale(node, {2, 2, 2}, 0.2f);
    // The callback restarts the driver that is just finishing, so the finish must not undo the new
    // start. The scale still reads 2 after the second frame, and the way back begins on the next
    // one.
    driver.OnComplete([&] { VantoTweenExtension::VantoTweenDoScale(node, {1, 1, 1}, 0.2f).OnComplete(Count(back)); });
    tw.Step(2);
    EXPECT_EQ(node.LocalScale(), Vector3(2, 2, 2));
    tw.Step(2);
    EXPECT_EQ(node.LocalScale(), Vector3(1, 1, 1));
    EXPECT_EQ(back, 1);
}

TEST_F(VantoTweenDriverTest, PositionDriverMovesInWorldOrLocalSpace) {
    engine::Node& parent = NewNode("Parent");
    parent.SetPosition({10, 0, 0});
    struct Case {
        bool local;
        Vector3 expectedWorld;
    };
    for (const Case& c : {Case{false, {4, 0, 0}}, Case{true, {14, 0, 0}}}) {
        SCOPED_TRACE(c.local);
        engine::Node& node = NewNode("Mover", &parent);
        auto& driver = node.AddComponent<VantoTweenPositionDriver>();
        int calls = 0;
        (c.local ? driver.DoLocalMove({4, 0, 0}, 0.4f) : driver.DoMove({4, 0, 0}, 0.4f)).OnComplete(Count(calls));
        tw.Step();
        // One frame is a quarter of 0.4 s. The node starts at the parent's x of 10, so the world
        // move reads 8.5 and the local move, which ends at 10 + 4 = 14, reads 11.
        const Vector3 quarter = Vector3::Lerp({10, 0, 0}, c.expectedWorld, 0.25f);
        EXPECT_NEAR(node.Position().x, quarter.x, 1e-4f);
        tw.Step(3);
        EXPECT_EQ(node.Position(), c.expectedWorld);
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(VantoTweenDriverTest, EulerComponentsChangeWithoutWrapping) {
    engine::Node& node = NewNode("Wheel");
    node.SetEulerAngles({0, 350, 0});
    node.AddComponent<VantoTweenRotationDriver>().DoEulerY(10.0f, 1.0f);
    tw.Step(5);
    // Halfway back through 340 degrees is 180; the short way forwards would be at 0.
    EXPECT_LT(AngleBetween(node.Rotation(), Quaternion::Euler(0, 180, 0)), 0.01f);
    tw.Step(5);
    EXPECT_LT(AngleBetween(node.Rotation(), Quaternion::Euler(0, 10, 0)), 1e-3f);
}

TEST_F(VantoTweenDriverTest, SingleAxisLocalRotationChangesOnlyThatAxisInLocalSpace) {
    engine::Node& parent = NewNode("Parent");
    parent.SetEulerAngles({0, 90, 0});
    engine::Node& node = NewNode("Lid", &parent);
    node.SetLocalEulerAngles({10, 20, 0});
    node.AddComponent<VantoTweenRotationDriver>().DoLocalEulerZ(40.0f, 0.4f);
    // Z rises by 10 degrees per frame, so it is at 20 after two frames while X and Y keep their 10
    // and 20.
    tw.Step(2);
    EXPECT_LT(AngleBetween(node.LocalRotation(), Quaternion::Euler(10, 20, 20)), 0.01f);
    tw.Step(2);
    EXPECT_LT(AngleBetween(node.LocalRotation(), Quaternion::Euler(10, 20, 40)), 1e-3f);
    // The parent is turned by 90 degrees, so local and world rotation differ clearly; this check
    // would fail if the driver had written the world rotation.
    EXPECT_GT(AngleBetween(node.Rotation(), Quaternion::Euler(10, 20, 40)), 10.0f);
}

TEST_F(VantoTweenDriverTest, RotationPassesStraightThroughXAtNinetyDegrees) {
    engine::Node& node = NewNode("Flap");
    node.AddComponent<VantoTweenRotationDriver>().DoLocalEulerX(120.0f, 1.0f);
    for (int frame = 1; frame <= 10; ++frame) {
        SCOPED_TRACE(frame);
        tw.Step();
        // At 12 degrees per frame X goes from 84 to 96 between frames 7 and 8. Past 90 the same
        // rotation can be read back as different Euler angles, so rotations are compared and not
        // their components.
        const float expected = 12.0f * static_cast<float>(frame);
        EXPECT_LT(AngleBetween(node.LocalRotation(), Quaternion::Euler(expected, 0, 0)), 0.01f);
    }
}

TEST_F(VantoTweenDriverTest, AnchorPositionDriverChangesOneAxis) {
    engine::Node& node = NewNode("Badge");
    auto& rect = node.AddComponent<engine::RectTransform>();
    rect.anchoredPosition = {5, 7};
    auto& driver = node.AddComponent<VantoTweenAnchorPosDriver>();
    int calls = 0;
    driver.DoAnchorPosY(-13.0f, 0.2f).OnComplete(Count(calls));
    tw.Step();
    // Y covers 20 units in two frames, from 7 to -3 to -13, and X is left alone.
    EXPECT_EQ(rect.anchoredPosition, Vector2(5, -3));
    tw.Step();
    EXPECT_EQ(rect.anchoredPosition, Vector2(5, -13));
    driver.DoAnchorPosX(25.0f, 0.2f);
    tw.Step(2);
    EXPECT_EQ(rect.anchoredPosition, Vector2(25, -13));
    EXPECT_EQ(calls, 2); // a start keeps the completion
}

TEST_F(VantoTweenDriverTest, ColourDriverRunsAtTheRateOfTheWholeColour) {
    engine::Node& node = NewNode("Panel");
    auto& image = node.AddComponent<engine::Image>();
    image.color = {1, 0, 0, 1};
    node.AddComponent<VantoTweenColorDriver>().DoColor({0, 0, 1, 0.5f}, 0.5f);
    tw.Step(2);
    // The channels change by -1, 0, 1 and -0.5, a distance of sqrt(2.25) = 1.5 covered at 3 per
    // second. Two frames cover 0.6 of it, or 40 percent: red 0.6, blue 0.4, alpha 1 - 0.2 = 0.8.
    EXPECT_NEAR(image.color.r, 0.6f, 1e-5f);
    EXPECT_NEAR(image.color.b, 0.4f, 1e-5f);
    EXPECT_NEAR(image.color.a, 0.8f, 1e-5f);
    tw.Step(3);
    EXPECT_EQ(image.color, Color(0, 0, 1, 0.5f));
}

} // namespace
} // namespace game
