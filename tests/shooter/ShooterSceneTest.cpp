/*
 * Plays the shipped shooter scene headless and checks that its level data and the controller work
 * together. The fixture registers the shooter types, loads the scene and lets half a second pass,
 * which also runs the shooter's set-up, so a test begins with the targets at rest. The tests look
 * nodes up by name, so renaming the player, the power label or a crate in the scene breaks them.
 */
#include "ShooterScene.h"

#include "engine/assets/SceneLoader.h"
#include "engine/physics/RigidBody.h"
#include "shooter/ShooterStrings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shooter {
namespace {

using engine::Vector3;

/// The shipped shooter scene, played headless.
class ShooterSceneTest : public ::testing::Test {
protected:
    // The types must be registered before SetUp loads the scene, which creates components by type
    // name.
    ShooterSceneTest() { RegisterShooterTypes(); }
    void SetUp() override {
        const auto loaded = engine::SceneLoader::LoadScene(tw.world(), "shooter");
        ASSERT_TRUE(loaded.ok) << loaded.error.ToString();
        tw.StepSeconds(0.5f); // let the targets settle on the floor
    }

    engine::Node& Player() { return tw.Get("Player"); }
    Playershoot& Shooter() { return *Player().GetComponent<Playershoot>(); }

    engine::testing::TestWorld tw;
};

TEST_F(ShooterSceneTest, StartsLockedWithThePowerShownAndTheTargetsAtRest) {
    EXPECT_TRUE(tw.input().PointerLocked());
    EXPECT_EQ(tw.Get("Canvas/Power").GetComponent<engine::Text>()->text,
              std::to_string(Shooter().shotPower) + ShooterStrings::StartPowerSuffix());
    EXPECT_TRUE(Shooter().bulletTemplate.Alive());
    EXPECT_FALSE(Shooter().bulletTemplate->ActiveSelf());
    int targets = 0;
    // The template is inactive and so is passed over here; what is counted are the bodies standing
    // in the scene.
    for (auto* body : tw.world().FindComponents<engine::RigidBody>()) {
        ++targets;
        EXPECT_LT(body->Velocity().Magnitude(), 0.05f) << body->GetNode().Name();
    }
    EXPECT_GE(targets, 5);
    EXPECT_TRUE(tw.world().GetLog().Entries().empty());
}

TEST_F(ShooterSceneTest, AShotStraightAheadKnocksTheCrateStack) {
    // Look down onto the middle crate of the stack, a few metres ahead, and fire at full power.
    const Vector3 crateBefore = tw.Get("Crate 2").Position();
    // Power moves one step a frame however many notches arrive, so the five notches are spread
    // over five frames. The scene has to start at 5 or more for this to reach 10.
    for (int i = 0; i < 5; ++i) {
        tw.input().Push({engine::InputEvent::Type::Scroll, 0, false, {0.0f, 1.0f}});
        tw.Step();
    }
    ASSERT_EQ(Shooter().shotPower, 10);
    tw.input().PushMouseButton(0, true);
    tw.input().PushMouseButton(0, false);
    tw.Step();
    ASSERT_EQ(tw.world().FindComponents<Bullet>().size(), 1u);
    tw.StepSeconds(1.0f);
    EXPECT_GT((tw.Get("Crate 2").Position() - crateBefore).Magnitude(), 0.05f) << "the shot hit the stack";
    // Together with the second above, 3.5 seconds have passed since the shot, and the scene's
    // lifetime must be shorter than that.
    tw.StepSeconds(2.5f);
    EXPECT_TRUE(tw.world().FindComponents<Bullet>().empty()) << "the projectile is gone after its lifetime";
}

// The mouse delta counts for one frame although the walk lasts 60: 90 pixels are 9 axis units and
// turn the view by 15 degrees. The distance check needs a walking speed above 3 in the scene.
TEST_F(ShooterSceneTest, WalkingAndLookingAroundMovesTheView) {
    const Vector3 start = Player().Position();
    tw.Key(engine::KeyCode::W, true);
    tw.input().PushMouseDelta({90.0f, 0.0f});
    tw.StepSeconds(1.0f);
    tw.Key(engine::KeyCode::W, false);
    tw.Step();
    EXPECT_GT((Player().Position() - start).Magnitude(), 3.0f);
    EXPECT_NEAR(Shooter().yaw, 90.0f * 0.1f * 100.0f / 60.0f, 1e-3f);
}

TEST_F(ShooterSceneTest, WalkingStraightAtTheStackStopsShortOfItAndLeavesItStanding) {
    const Vector3 crate = tw.Get("Crate 1").Position();
    tw.Key(engine::KeyCode::W, true);
    tw.StepSeconds(4.0f);
    const Vector3 p = Player().Position();
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
    // The crate's centre minus 0.5 is its near face, and the body has to stop at least its radius
    // before that. The next bound keeps it within two radii, so stopping far too early fails as
    // well.
    EXPECT_LE(p.z, crate.z - 0.5f - Shooter().bodyRadius + 1e-3f) << "the view stays outside the crate";
    EXPECT_GT(p.z, crate.z - 0.5f - 2.0f * Shooter().bodyRadius);
    EXPECT_LT((tw.Get("Crate 1").Position() - crate).Magnitude(), 1e-3f) << "the body does not shove the stack";
}

} // namespace
} // namespace shooter
