/*
 * Fires projectiles in a headless shooter world and checks how a copy leaves, sounds and
 * disappears. FireOnce plays the two frames a shot takes, one for the shooter's set-up and one for
 * the click, and hands back the live copy. The launch tests read that copy's node and body, while
 * the lifetime tests hold a Handle, because the copy is destroyed while they watch. The sound test
 * swaps in a recording audio through a global setter and clears it at the end.
 */
#include "shooter/Bullet.h"

#include "ShooterScene.h"
#include "engine/audio/Audio.h"
#include "engine/audio/Sounds.h"
#include "engine/physics/RigidBody.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace shooter {
namespace {

using engine::Vector3;
using testing::ExpectNear;
using testing::SceneOptions;
using testing::ShooterWorld;

/// Fires one shot on the frame after set-up and returns the copy.
Bullet* FireOnce(ShooterWorld& s) {
    // The set-up frame comes first, so that power and view angles are already clamped when the
    // click arrives.
    s.tw.Step();
    s.Click();
    s.tw.Step();
    const auto shots = s.Shots();
    // Null unless there is exactly one live copy, so a missing shot and a doubled one both fail
    // the caller's assertion.
    return shots.size() == 1 ? shots.front() : nullptr;
}

// The default power of 2 gives 4 units a second, and 25 is clamped to 10 and so gives 20. The
// template weighs 5, so a launch that divided by mass would miss these speeds.
TEST(BulletLaunch, LeavesAlongTheShootersViewAtTwiceTheShotPowerWhateverItsMass) {
    struct Case {
        std::string power; // empty: the default
        std::string rotation;
        float speed;
    };
    const std::vector<Case> cases = {
        {"", "[0, 0, 0]", 4.0f},
        {"\"shotPower\": 7", "[0, 0, 0]", 14.0f},
        {"\"shotPower\": 25", "[0, 0, 0]", 20.0f},
        {"", "[20, 135, 0]", 4.0f},
        {"", "[-30, 10, 0]", 4.0f}, // reads as 330, clamped to 80 on the first step
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.power + " " + c.rotation);
        ShooterWorld s(
            {.shooterFields = c.power, .shooterPose = R"("position": [1, 2, 3], "rotation": )" + c.rotation});
        Bullet* shot = FireOnce(s);
        ASSERT_NE(shot, nullptr);
        const engine::Node& shooterNode = s.ShooterNode();
        const engine::Node& copy = shot->GetNode();
        EXPECT_TRUE(copy.ActiveInHierarchy());
        ExpectNear(copy.Position(), shooterNode.Position());
        ExpectNear(copy.Forward(), shooterNode.Forward(), 1e-5f);
        const engine::RigidBody* body = copy.GetComponent<engine::RigidBody>();
        ASSERT_NE(body, nullptr);
        ExpectNear(body->Velocity(), shooterNode.Forward() * c.speed);

        // With gravity off in the default template the flight is straight: half a second at speed
        // 4 covers 2 units.
        s.tw.StepSeconds(0.5f);
        ExpectNear(copy.Position(), shooterNode.Position() + shooterNode.Forward() * (c.speed * 0.5f), 0.05f);
    }
}

TEST(BulletLaunch, WithoutARigidBodyDoesNothing) {
    engine::testing::TestWorld tw;
    RegisterShooterTypes();
    tw.Load(R"({"nodes": [{"name": "Loose", "components": [{"type": "Bullet"}]}]})");
    Bullet* b = tw.Get("Loose").GetComponent<Bullet>();
    b->Launch(10.0f);
    tw.Step();
    ExpectNear(tw.Get("Loose").Position(), {0, 0, 0});
}

TEST(BulletLaunch, EachShotIsANewCopyAndTheTemplateStaysAsItWas) {
    ShooterWorld s;
    s.tw.Step();
    for (int i = 0; i < 3; ++i) {
        s.Click();
        // Fifteen frames in all stay far below the 3 second lifetime, so the three copies are
        // still alive when counted.
        s.tw.Step(5);
    }
    EXPECT_EQ(s.Shots().size(), 3u);
    engine::Node& original = s.Template();
    EXPECT_FALSE(original.ActiveSelf());
    ExpectNear(original.Position(), {0, -50, 0});
    EXPECT_FLOAT_EQ(original.GetComponent<Bullet>()->lifetime, 3.0f);
}

TEST(BulletLaunch, EachShotIsHeardOnceInTheFrameItLeaves) {
    engine::Sounds::ResetState();
    const auto audio = std::make_shared<engine::RecordingAudio>();
    engine::SetAudio(audio);
    ShooterWorld s;
    s.tw.Step();
    std::vector<std::int64_t> shotFrames;
    for (int i = 0; i < 3; ++i) {
        // The frame number is noted when the count of live copies changes, so the expected frames
        // come from the shots themselves and not from the clicks.
        const size_t before = s.Shots().size();
        s.Click();
        s.tw.Step();
        if (s.Shots().size() != before)
            shotFrames.push_back(s.tw.world().GetTime().frameCount);
        s.tw.Step(4);
    }
    std::vector<std::int64_t> heard;
    for (const engine::PlayedSound& p : audio->played)
        if (p.clip == "shot")
            heard.push_back(p.frame);
    EXPECT_EQ(shotFrames.size(), 3u);
    EXPECT_EQ(heard, shotFrames);
    // The audio set here outlives the test body, so it is cleared for the tests that follow.
    engine::SetAudio(nullptr);
}

TEST(BulletLifetime, TheCopyIsRemovedOnceItsLifetimeHasRunOut) {
    struct Case {
        std::string fields;
        float lifetime;
    };
    for (const Case& c : std::vector<Case>{{"", 3.0f}, {"\"lifetime\": 0.5", 0.5f}}) {
        SCOPED_TRACE(c.lifetime);
        SceneOptions o;
        o.bulletFields = c.fields;
        ShooterWorld s(o);
        Bullet* shot = FireOnce(s);
        ASSERT_NE(shot, nullptr);
        // A Handle can still be asked about the node after its removal, when the raw pointer would
        // dangle.
        const engine::Handle<engine::Node> copy(shot->GetNode());
        // It counts down from the frame after the shot.
        s.tw.StepSeconds(c.lifetime - 2.0f * s.tw.FrameSeconds());
        EXPECT_TRUE(copy.Alive());
        // At 60 frames a second a lifetime of 0.5 is 30 frames: the copy is alive after 28 and
        // gone after 31.
        s.tw.Step(3);
        EXPECT_FALSE(copy.Get()) << "gone by the end of the frame its lifetime ran out";
        EXPECT_TRUE(s.Template().ActiveSelf() == false);
    }
}

// The wall's near face is at z = 1. At speed 4 the shot reaches it in about a quarter of a second,
// and without it would be near z = 4 after one second.
TEST(BulletLifetime, RunsOutWhateverItHits) {
    SceneOptions o;
    o.bodyFields = R"("useGravity": true)";
    ShooterWorld s(o);
    s.tw.Load(R"({"nodes": [{"name": "Wall", "position": [0, 0, 1.5],
                             "components": [{"type": "BoxCollider", "size": [10, 10, 1]}]}]})");
    Bullet* shot = FireOnce(s);
    ASSERT_NE(shot, nullptr);
    const engine::Handle<engine::Node> copy(shot->GetNode());
    s.tw.StepSeconds(1.0f);
    ASSERT_TRUE(copy.Alive());
    EXPECT_LT(copy->Position().z, 1.0f) << "stopped by the wall";
    // This brings the time since the shot to the default 3 seconds plus two frames of slack.
    s.tw.StepSeconds(2.0f + 2.0f * s.tw.FrameSeconds());
    EXPECT_FALSE(copy.Get());
}

} // namespace
} // namespace shooter
