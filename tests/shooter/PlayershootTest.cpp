/*
 * Drives the shooter's controller with simulated keys, mouse and wheel, and checks set-up, shot
 * power, walking, collision, looking, pointer lock and firing. A test builds a ShooterWorld, plays
 * one frame so that set-up runs, then pushes input and steps further. The order within a frame
 * matters to several tests: movement and look come first, then the shot, then the Escape toggle
 * and the power change. A shot that fails therefore cuts off what follows it in that frame.
 * Pointer lock changes show up one frame after they are asked for.
 */
#include "shooter/Playershoot.h"

#include "MathPrinters.h"
#include "ShooterScene.h"
#include "engine/math/Quaternion.h"
#include "shooter/ShooterStrings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace shooter {
namespace {

using engine::KeyCode;
using engine::Vector3;
using testing::ExpectNear;
using testing::SceneOptions;
using testing::ShooterWorld;

SceneOptions WithFields(const std::string& fields) {
    SceneOptions o;
    o.shooterFields = fields;
    return o;
}

// The range is 1 to 10: 25 shows as 10, and both 0 and -4 show as 1.
TEST(PlayershootSetUp, ClampsShotPowerAndShowsItWithTheStartSuffix) {
    struct Case {
        int levelData;
        int shown;
    };
    for (const Case c : std::vector<Case>{{0, 1}, {25, 10}, {-4, 1}, {1, 1}, {2, 2}, {10, 10}}) {
        SCOPED_TRACE("shotPower " + std::to_string(c.levelData));
        ShooterWorld s(WithFields("\"shotPower\": " + std::to_string(c.levelData)));
        s.tw.Step();
        EXPECT_EQ(s.Shooter().shotPower, c.shown);
        EXPECT_EQ(s.PowerText(), std::to_string(c.shown) + ShooterStrings::StartPowerSuffix());
    }
}

// The label is optional. Clamping and the wheel work without it, and the empty log shows that its
// absence is not reported as a problem.
TEST(PlayershootSetUp, WithoutPowerTextStillClampsTheShotPower) {
    SceneOptions o = WithFields(R"("shotPower": 25)");
    o.withText = false;
    ShooterWorld s(o);
    s.tw.Step();
    EXPECT_EQ(s.Shooter().shotPower, 10);
    s.Scroll(-1.0f);
    s.tw.Step();
    EXPECT_EQ(s.Shooter().shotPower, 9);
    EXPECT_TRUE(s.tw.world().GetLog().Entries().empty());
}

// The engine reports angles from 0 to 360, so a yaw placed at -90 is taken over as 270.
TEST(PlayershootSetUp, ReadsYawAndPitchAsTheEngineReportsThem) {
    ShooterWorld s({.shooterPose = R"("rotation": [30, -90, 0])"});
    s.tw.Step();
    EXPECT_NEAR(s.Shooter().yaw, 270.0f, 1e-3f);
    EXPECT_NEAR(s.Shooter().pitch, 30.0f, 1e-3f);
}

// The clamp works on the reported angle. A view placed slightly upwards reads as 350, which is
// above 80, and so ends up looking steeply down.
TEST(PlayershootSetUp, APitchPlacedAtMinusTenReadsAs350AndJumpsToTheLowerLimit) {
    ShooterWorld s({.shooterPose = R"("rotation": [-10, 0, 0])"});
    EXPECT_NEAR(s.ShooterNode().LocalEulerAngles().x, 350.0f, 1e-3f);
    s.tw.Step();
    EXPECT_FLOAT_EQ(s.Shooter().pitch, 80.0f);
    EXPECT_NEAR(s.ShooterNode().EulerAngles().x, 80.0f, 1e-3f);
}

// Just the sign of the wheel counts: 3 notches and a quarter notch both take 5 to 6. At a limit
// the number stays, as with 10 and one notch up, but the text is still rewritten with the changed
// suffix.
TEST(PlayershootPower, EachNonzeroFrameStepsOnceAndRewritesTheText) {
    struct Case {
        int start;
        float notches;
        int expected;
    };
    const std::vector<Case> cases = {
        {2, 1.0f, 3}, {2, -1.0f, 1}, {10, 1.0f, 10}, {1, -1.0f, 1}, {5, 3.0f, 6}, {5, 0.25f, 6}, {5, -0.25f, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.start) + " by " + std::to_string(c.notches));
        ShooterWorld s(WithFields("\"shotPower\": " + std::to_string(c.start)));
        s.tw.Step();
        s.Scroll(c.notches);
        s.tw.Step();
        EXPECT_EQ(s.Shooter().shotPower, c.expected);
        EXPECT_EQ(s.PowerText(), std::to_string(c.expected) + ShooterStrings::ChangedPowerSuffix());
    }
}

TEST(PlayershootPower, AnIdleAxisLeavesPowerAndTextAlone) {
    ShooterWorld s(WithFields(R"("shotPower": 4)"));
    s.tw.Step();
    // A foreign text makes any rewrite visible, even one that would write the same power again.
    s.tw.world().Find("Power")->GetComponent<engine::Text>()->text = "edited";
    s.tw.Step(10);
    EXPECT_EQ(s.Shooter().shotPower, 4);
    EXPECT_EQ(s.PowerText(), "edited");
}

TEST(PlayershootMove, WalksAlongItsOwnAxesScaledBySpeedAndFrameTime) {
    struct Case {
        std::vector<KeyCode> keys;
        float yawDegrees;
        Vector3 perSecond; // at moveSpeed 1
    };
    const std::vector<Case> cases = {
        {{KeyCode::W}, 0.0f, {0, 0, 1}},
        {{KeyCode::UpArrow}, 0.0f, {0, 0, 1}},
        {{KeyCode::S}, 0.0f, {0, 0, -1}},
        {{KeyCode::D}, 0.0f, {1, 0, 0}},
        {{KeyCode::LeftArrow}, 0.0f, {-1, 0, 0}},
        {{KeyCode::W}, 90.0f, {1, 0, 0}},
        {{KeyCode::D}, 90.0f, {0, 0, -1}},
        // Not normalised: a diagonal is faster, as the two axes add up.
        {{KeyCode::W, KeyCode::D}, 0.0f, {1, 0, 1}},
        {{KeyCode::W, KeyCode::S}, 0.0f, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("yaw " + std::to_string(c.yawDegrees) + ", keys " + std::to_string(c.keys.size()));
        ShooterWorld s(
            {.shooterFields = R"("moveSpeed": 3)",
             .shooterPose = R"("position": [1, 2, 3], "rotation": [0, )" + std::to_string(c.yawDegrees) + ", 0]"});
        // The keys go down after the set-up frame, so exactly 30 frames of walking count. At speed
        // 3 and 60 frames a second that is 1.5 units along an axis.
        s.tw.Step();
        for (KeyCode k : c.keys)
            s.tw.Key(k, true);
        s.tw.Step(30);
        ExpectNear(s.ShooterNode().Position(), Vector3(1, 2, 3) + c.perSecond * (3.0f * 30.0f * s.tw.FrameSeconds()));
    }
}

// Ten frames of 0.05 seconds are half a second, which at the default speed of 2 gives 1 unit.
// Movement tied to the frame count would not change with the longer frame.
TEST(PlayershootMove, FollowsFrameTimeNotFrameCount) {
    ShooterWorld s;
    s.tw.SetFrameSeconds(0.05f);
    s.tw.Step();
    s.tw.Key(KeyCode::W, true);
    s.tw.Step(10);
    ExpectNear(s.ShooterNode().Position(), {0, 0, 2.0f * 0.5f});
}

// Walking follows the pitched forward axis and is not flattened to the ground. One second at speed
// 2 and 30 degrees down ends near y = -1, z = 1.73.
TEST(PlayershootMove, PitchedDownWalksDownAlongItsForward) {
    ShooterWorld s({.shooterPose = R"("rotation": [30, 0, 0])"});
    s.tw.Step();
    s.tw.Key(KeyCode::W, true);
    s.tw.Step(60);
    const float d = 2.0f * 60.0f * s.tw.FrameSeconds();
    const float r = 30.0f * engine::Mathf::Deg2Rad;
    ExpectNear(s.ShooterNode().Position(), {0, -std::sin(r) * d, std::cos(r) * d});
}

/// A crate one metre on a side whose near face is at z = 1, with the floor under it; the shooter's eye stands
/// 1.6 m above the floor at x = `startX`, z = 0, looking along +z.
ShooterWorld BeforeACrate(float startX, const std::string& crateComponents = R"({"type": "BoxCollider"})") {
    return ShooterWorld(
        {.shooterPose = R"("position": [)" + std::to_string(startX) + ", 1.6, 0]",
         .extraNodes = R"({"name": "Floor", "components": [{"type": "BoxCollider", "center": [0, -0.25, 0],
                             "size": [20, 0.5, 20]}]},
                        {"name": "Crate", "position": [0, 0.5, 1.5], "components": [)" +
                       crateComponents + "]}"});
}

// A crate with a body of mass 1 must stop the walker just like a fixed one; if it were pushed
// away, the walker would pass the upper bound on z. A trigger holds nothing back, so two seconds
// at speed 2 reach z = 4.
TEST(PlayershootBody, WalkingIntoACrateStopsAtItsFaceWhateverHoldsIt) {
    struct Case {
        const char* what;
        std::string components;
        bool blocks;
    };
    const std::vector<Case> cases = {
        {"static collider", R"({"type": "BoxCollider"})", true},
        {"dynamic body", R"({"type": "BoxCollider"}, {"type": "RigidBody", "mass": 1})", true},
        {"trigger", R"({"type": "BoxCollider", "isTrigger": true})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShooterWorld s = BeforeACrate(0.0f, c.components);
        s.tw.Step();
        s.tw.Key(KeyCode::W, true);
        s.tw.StepSeconds(2.0f);
        const Vector3 p = s.ShooterNode().Position();
        EXPECT_NEAR(p.x, 0.0f, 1e-4f);
        EXPECT_NEAR(p.y, 1.6f, 1e-4f) << "the floor under the feet holds nothing back";
        if (c.blocks) {
            // The body's radius short of the face, give or take the length of one piece of a step.
            EXPECT_LE(p.z, 1.0f - s.Shooter().bodyRadius + 1e-4f);
            // The lower bound shows that the walker really got to the face and did not stop early
            // or stay where it was.
            EXPECT_GT(p.z, 1.0f - 1.5f * s.Shooter().bodyRadius);
        } else {
            EXPECT_NEAR(p.z, 2.0f * 2.0f, 0.05f);
        }
    }
}

TEST(PlayershootBody, WalkingDiagonallyIntoACrateSlidesAlongItsFaceAndOnPastIt) {
    ShooterWorld s = BeforeACrate(-1.0f);
    s.tw.Step();
    s.tw.Key(KeyCode::W, true);
    s.tw.Key(KeyCode::D, true);
    s.tw.Step(45);
    // 45 frames at speed 2 give 1.5 units, so x goes from -1 to 0.5, the crate's right edge, with
    // no sideways distance lost to the blocked forward part.
    const float moved = 2.0f * 45.0f * s.tw.FrameSeconds();
    Vector3 p = s.ShooterNode().Position();
    EXPECT_NEAR(p.x, -1.0f + moved, 1e-3f) << "the sideways part of each step goes on along the face";
    EXPECT_LE(p.z, 1.0f - s.Shooter().bodyRadius + 1e-4f);
    EXPECT_GT(p.z, 1.0f - 1.5f * s.Shooter().bodyRadius);
    s.tw.Step(45);
    p = s.ShooterNode().Position();
    EXPECT_GT(p.x, 0.5f + s.Shooter().bodyRadius);
    EXPECT_GT(p.z, 1.2f) << "past the crate's corner the body walks forward again";
}

// A radius of zero switches the blocking off: 1.5 seconds at speed 2 end at z = 3, beyond the
// crate's far face at z = 2.
TEST(PlayershootBody, AZeroRadiusWalksThroughTheCrate) {
    ShooterWorld s = BeforeACrate(0.0f);
    s.Shooter().bodyRadius = 0.0f;
    s.tw.Step();
    s.tw.Key(KeyCode::W, true);
    s.tw.StepSeconds(1.5f);
    EXPECT_NEAR(s.ShooterNode().Position().z, 3.0f, 0.05f);
}

// The copy starts at the shooter's own position and so overlaps its body. At x = -3 the crate is
// out of the way, and anything that slows the walk must come from the shot.
TEST(PlayershootBody, ItsOwnShotsDoNotHoldItBack) {
    ShooterWorld s = BeforeACrate(-3.0f);
    s.tw.Step();
    s.tw.Key(KeyCode::W, true);
    s.Click();
    s.tw.Step();
    ASSERT_EQ(s.Shots().size(), 1u);
    s.tw.Step(29);
    // The frame of the shot counts as a walking frame too: 1 + 29 frames make 30, or 1 unit.
    EXPECT_NEAR(s.ShooterNode().Position().z, 2.0f * 30.0f * s.tw.FrameSeconds(), 1e-3f);
}

// Ten pixels make one axis unit, so 20 pixels are 2 units and, at look speed 100 and 60 frames a
// second, turn the view by about 3.33 degrees.
TEST(PlayershootLook, MouseTurnsByLookSpeedAndFrameTimeWithoutRoll) {
    ShooterWorld s;
    s.tw.Step();
    s.In().PushMouseDelta({20.0f, 5.0f}); // axis units 2 and 0.5
    s.tw.Step();
    const float dt = s.tw.FrameSeconds();
    EXPECT_NEAR(s.Shooter().yaw, 2.0f * 100.0f * dt, 1e-4f);
    EXPECT_NEAR(s.Shooter().pitch, -0.5f * 100.0f * dt, 1e-4f);
    const engine::Quaternion expected = engine::Quaternion::Euler(s.Shooter().pitch, s.Shooter().yaw, 0.0f);
    ExpectNear(s.ShooterNode().Forward(), expected * Vector3::Forward(), 1e-5f);
    ExpectNear(s.ShooterNode().Up(), expected * Vector3::Up(), 1e-5f);
    EXPECT_GT(s.ShooterNode().Forward().y, 0.0f) << "the mouse moving up looks up, with pitch falling";
}

// 400 pixels are 40 axis units, or about 67 degrees a frame, so the limit is reached on the second
// frame and the rest push against it.
TEST(PlayershootLook, PitchNeverPassesTheLimitHoweverLongTheAxisIsHeld) {
    for (const float dy : {400.0f, -400.0f}) {
        SCOPED_TRACE(dy);
        ShooterWorld s;
        s.tw.Step();
        for (int frame = 0; frame < 120; ++frame) {
            s.In().PushMouseDelta({0.0f, dy});
            s.tw.Step();
            ASSERT_LE(std::abs(s.Shooter().pitch), 80.0f);
        }
        EXPECT_FLOAT_EQ(s.Shooter().pitch, dy > 0 ? -80.0f : 80.0f);
        // The controller's pitch stays signed while the node reports the same angle as 280.
        // Reading it back from the node each frame would clamp 280 to 80 and flip the view.
        EXPECT_NEAR(s.ShooterNode().EulerAngles().x, dy > 0 ? 280.0f : 80.0f, 1e-2f);
    }
}

/// The pointer lock as the next frame reports it, after one frame with these inputs.
class PlayershootLock : public ::testing::Test {
protected:
    void SetUp() override { s.tw.Step(); }
    bool After(bool click, bool escape) {
        if (click)
            s.Click();
        if (escape)
            s.Escape();
        s.tw.Step();
        // The first step handles the input; the second is needed before the platform reports the
        // resulting lock.
        s.tw.Step();
        return s.In().PointerLocked();
    }
    ShooterWorld s;
};

TEST_F(PlayershootLock, StartsLockedAndEscapeToggles) {
    EXPECT_FALSE(s.In().PointerLocked()) << "the platform reports the lock from the next frame on";
    s.tw.Step();
    EXPECT_TRUE(s.In().PointerLocked());
    EXPECT_FALSE(After(false, true));
    EXPECT_TRUE(After(false, true));
    EXPECT_FALSE(After(false, true));
}

// A shot asks for the lock and does not toggle it, so a second shot leaves the pointer locked.
TEST_F(PlayershootLock, AShotLocksAgain) {
    EXPECT_FALSE(After(false, true));
    EXPECT_TRUE(After(true, false));
    EXPECT_TRUE(After(true, false));
}

// The shot locks first and Escape then toggles that lock off, so the state before the frame makes
// no difference. With the two steps swapped, a pointer that began released would end locked.
TEST_F(PlayershootLock, AShotAndEscapeInOneFrameEndReleasedFromEitherState) {
    for (const bool lockedBefore : {true, false}) {
        SCOPED_TRACE(lockedBefore ? "locked before" : "released before");
        if (After(false, false) != lockedBefore)
            After(false, true);
        ASSERT_EQ(s.In().PointerLocked(), lockedBefore);
        EXPECT_FALSE(After(true, true));
        // Both rounds share one world, and the first copy is still alive in the second round.
        EXPECT_EQ(s.Shots().size(), lockedBefore ? 1u : 2u) << "the shot was fired";
    }
}

// Set-up and the toggle run in the same first frame, so Escape already finds the lock requested
// and releases it.
TEST(PlayershootLockAtStart, EscapeOnTheFirstFrameReleasesTheLockAskedAtSetUp) {
    ShooterWorld fresh;
    fresh.Escape();
    fresh.tw.Step();
    fresh.tw.Step();
    EXPECT_FALSE(fresh.In().PointerLocked());
}

// The three templates fail at different points: nothing to copy, no Bullet on it, or no body to
// launch. In each case the failed shot must leave no node behind and the controller must work
// again on the next frame.
TEST(PlayershootFire, AShotWithoutAUsableTemplateStopsTheRestOfThatFrame) {
    struct Case {
        const char* what;
        SceneOptions options;
    };
    std::vector<Case> cases = {
        {"no template", {.withTemplate = false}},
        {"template without Bullet", {.templateBullet = false}},
        {"template without rigid body", {.templateBody = false}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.options.shooterFields = R"("shotPower": 5)";
        ShooterWorld s(c.options);
        s.tw.Step();
        // The pointer is released first, so that a lock seen later can come from the shot alone.
        s.Escape();
        s.tw.Step(2);
        ASSERT_FALSE(s.In().PointerLocked());
        const int copiesBefore = static_cast<int>(s.tw.world().Roots().size());

        // Movement and look still run before the shot; the toggle and the power after it do not.
        s.tw.Key(KeyCode::W, true);
        s.In().PushMouseDelta({10.0f, 0.0f});
        s.Click();
        s.Escape();
        s.Scroll(1.0f);
        s.tw.Step();
        s.tw.Key(KeyCode::W, false);
        EXPECT_GT(s.ShooterNode().Position().z, 0.0f);
        EXPECT_GT(s.Shooter().yaw, 0.0f);
        EXPECT_EQ(s.Shooter().shotPower, 5);
        EXPECT_EQ(static_cast<int>(s.tw.world().Roots().size()), copiesBefore) << "no stray copy";
        s.tw.Step();
        EXPECT_TRUE(s.In().PointerLocked()) << "the shot locked the pointer and the toggle did not run";

        // Only that frame: the next one toggles and changes power again.
        s.Escape();
        s.Scroll(1.0f);
        s.tw.Step(2);
        EXPECT_FALSE(s.In().PointerLocked());
        // Going from 5 to 6 and not to 7 also shows that the wheel notch of the cut-off frame was
        // dropped and not kept for later.
        EXPECT_EQ(s.Shooter().shotPower, 6);
    }
}

} // namespace
} // namespace shooter
