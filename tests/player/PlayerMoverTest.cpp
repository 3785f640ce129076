/*
 * Steers a rig through the joystick and checks how the mover on its collector child turns offsets
 * into velocity, movement and heading. The joystick's event feeds a target direction relative to
 * the main camera, the velocity approaches it and is limited to 95, and each physics step moves
 * the rig by speed × velocity × time. That step also hands the rig's position to the follow camera
 * and calls the attractor of the mover's own rule set. The last tests add a body and scenery to
 * check what stops the rig.
 */
#include "player/PlayerMover.h"

#include "PlayerScene.h"
#include "player/FollowCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace game {
namespace {

using engine::Vector2;
using engine::Vector3;

/// The rig with the collector node (mover, follow camera, both rule sets' attractors), the scene's main camera at a
/// chosen yaw, and the interface. One frame is one physics step of 0.02 s.
class PlayerMoverTest : public testing::PlayerScene {
protected:
    // The text arguments are spliced into the scene JSON as they are. rigExtra follows the rig's
    // name and must begin with a comma; scenery is a list of whole nodes without a leading comma.
    // cameraParent is the yaw of a parent node in degrees, written as text, and an empty string
    // leaves the camera without a parent.
    void LoadRig(float cameraYaw = 0.0f, const std::string& rigExtra = "", const std::string& cameraParent = "",
                 const std::string& scenery = "") {
        const std::string camera = R"({"name": "MainCam", "tag": "MainCamera", "rotation": [0, )" +
                                   std::to_string(cameraYaw) + R"(, 0], "components": [{"type": "Camera"}]})";
        const std::string cameraNode =
            cameraParent.empty()
                ? camera
                : R"({"name": "CamParent", "rotation": [0, )" + cameraParent + R"(, 0], "children": [)" + camera + "]}";
        const std::string gameCamera = Set().rules == RuleSet::First
                                           ? R"(, {"name": "GameCam", "tag": ")" + Set().CameraTag() +
                                                 R"(", "position": [0, 5, -5], "components": [{"type": "Camera"}]})"
                                           : "";
        Load(CanvasJson() + "," + cameraNode + gameCamera + R"(, {"name": "Rig")" + rigExtra + R"(, "children": [
            {"name": "Collector", "components": [{"type": ")" +
             Set().mover + R"("}, {"type": ")" + Set().follow + R"("},
              {"type": "FakeAttractor", "rules": 0}, {"type": "FakeAttractor", "rules": 1}]}]})" +
             (scenery.empty() ? "" : ", " + scenery));
        tw.SetFrameSeconds(0.02f);
        tw.Step();
    }
    engine::Node& Rig() { return *tw.world().Find("Rig"); }
    engine::Node& CollectorNode() { return *Rig().Find("Collector"); }
    PlayerMover& Mover() { return *CollectorNode().GetComponent<PlayerMover>(); }
    testing::FakeAttractor& Attractor(RuleSet rules) {
        // The node carries one attractor for each rule set, so taking the first one found could
        // return the wrong one.
        for (auto* a : CollectorNode().GetComponents<testing::FakeAttractor>())
            if (a->rules == rules)
                return *a;
        throw std::runtime_error("no attractor");
    }
    /// World units the rig moves over `frames` frames.
    Vector3 Travel(int frames) {
        const Vector3 from = Rig().Position();
        tw.Step(frames);
        return Rig().Position() - from;
    }
};

TEST_P(PlayerMoverTest, ConstantOffsetConvergesAndMovesAtSpeedTimesVelocity) {
    LoadRig();
    EXPECT_FLOAT_EQ(Mover().speed, PlayerMover::kDefaultSpeed);
    Hold({60, 0});
    // Three seconds let the velocity settle, so that the distance measured afterwards belongs to a
    // constant speed. The 0.3 units in a second at velocity 60 correspond to a speed factor of
    // 0.005.
    tw.Step(150);
    EXPECT_NEAR((Mover().Velocity() - Vector3(60, 0, 0)).Magnitude(), 0.0f, 1e-3f);
    EXPECT_NEAR(Vector3::Angle(Rig().Forward(), Vector3::Right()), 0.0f, 0.1f);
    const Vector3 moved = Travel(50);
    EXPECT_NEAR(moved.x, 0.3f, 1e-4f) << "0.3 world units in one second";
    EXPECT_NEAR(moved.z, 0.0f, 1e-5f);
}

TEST_P(PlayerMoverTest, SteersRelativeToTheCameraHeading) {
    LoadRig(90.0f);
    Hold({0, 60});
    tw.Step(150);
    const Vector3 moved = Travel(50);
    EXPECT_NEAR(moved.x, 0.3f, 1e-4f) << "the joystick's up is the camera's forward";
    EXPECT_NEAR(moved.z, 0.0f, 1e-4f);
}

TEST_P(PlayerMoverTest, HeadingIsTheCameraNodesLocalYaw) {
    // The camera's world yaw is 90 but its local yaw is 0. Steering by the world yaw would send
    // the rig along +x instead of +z.
    LoadRig(0.0f, "", "90");
    Hold({0, 60});
    tw.Step(150);
    const Vector3 moved = Travel(50);
    EXPECT_NEAR(moved.z, 0.3f, 1e-4f) << "a turned parent does not turn the steering";
    EXPECT_NEAR(moved.x, 0.0f, 1e-4f);
}

TEST_P(PlayerMoverTest, VelocityIsLimitedTo95) {
    LoadRig(0.0f, R"(, "scale": [3, 3, 3])");
    Hold({200, 0});
    tw.Step(150);
    EXPECT_NEAR(Mover().Velocity().Magnitude(), PlayerMover::kMaxVelocity, 1e-3f);
    // At the limit the rig covers 95 × 0.005 × 1 s = 0.475 units; applying the scale of 3 would
    // make it 1.425.
    EXPECT_NEAR(Travel(50).x, 0.475f, 1e-4f) << "the rig's scale does not change the displacement";
}

TEST_P(PlayerMoverTest, ALongFrameSetsTheVelocityStraightToTheTargetBeforeTheLimit) {
    LoadRig();
    // The first touch sets the joystick's base at the centre, so the pointer positions below are
    // also the offsets.
    PointAt({0, 0});
    tw.Step();
    tw.SetFrameSeconds(0.1f);
    PointAt({60, 0});
    tw.Step();
    EXPECT_EQ(Mover().Velocity(), Vector3(60, 0, 0));
    PointAt({0, 200});
    tw.Step();
    // No trace of the former x velocity is left: the whole way to the new target is taken in one
    // frame, and its length of 200 is then cut to 95.
    EXPECT_EQ(Mover().Velocity(), Vector3(0, 0, 95));
}

TEST_P(PlayerMoverTest, AfterReleaseTheRigCoastsAndStopsTurning) {
    LoadRig();
    Hold({60, 0});
    tw.Step(150);
    PointAt({60, 0}, false);
    tw.Step();
    float last = Travel(1).x;
    for (int frame = 0; frame < 20; ++frame) {
        const Vector3 moved = Travel(1);
        EXPECT_GT(moved.x, 0.0f);
        EXPECT_LT(moved.x, last);
        last = moved.x;
    }
    // While the velocity is longer than 0.01 the rig turns back toward it.
    const engine::Quaternion away = engine::Quaternion::Euler(0, 200, 0);
    Rig().SetRotation(away);
    tw.Step();
    EXPECT_GT(engine::Quaternion::Angle(Rig().Rotation(), away), 1.0f);
    tw.Step(120);
    ASSERT_LE(Mover().Velocity().Magnitude(), PlayerMover::kTurnThreshold);
    Rig().SetRotation(away);
    tw.Step(5);
    // Compared exactly: below the threshold the rotation must not be touched at all, as a nearly
    // zero velocity gives no useful heading.
    EXPECT_EQ(Rig().Rotation(), away);
}

TEST_P(PlayerMoverTest, EachPhysicsStepFeedsTheCameraAndCallsOnlyItsOwnCollector) {
    LoadRig();
    Hold({0, 40});
    // Taken after the rig is loaded and the touch set up, so steps made until now do not count
    // toward the 30.
    const int before = Attractor(Set().rules).calls;
    tw.Step(30);
    FollowCamera* follow = FollowCamera::On(CollectorNode(), Set().rules);
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->targetPosition, Rig().Position());
    const RuleSet other = Set().rules == RuleSet::First ? RuleSet::Second : RuleSet::First;
    EXPECT_EQ(Attractor(Set().rules).calls, before + 30) << "one call per physics step";
    EXPECT_EQ(Attractor(other).calls, 0);
}

TEST_P(PlayerMoverTest, DisabledItNoLongerMovesTheRigButStillTurnsIt) {
    LoadRig();
    Hold({60, 0});
    tw.Step(30);
    Mover().SetEnabled(false);
    const Vector3 at = Rig().Position();
    // Turned away on purpose: only a mover that still turns while disabled can bring the rig back
    // to within one degree of its velocity.
    Rig().SetRotation(engine::Quaternion::Euler(0, 200, 0));
    tw.Step(25);
    EXPECT_EQ(Rig().Position(), at);
    EXPECT_LT(Vector3::Angle(Rig().Forward(), Vector3::Right()), 1.0f);
    Mover().SetEnabled(true);
    EXPECT_GT(Travel(5).x, 0.0f);
}

TEST_P(PlayerMoverTest, DetachedItKeepsItsLastVelocity) {
    LoadRig();
    Hold({60, 0});
    tw.Step(20);
    Mover().DetachJoystick();
    const Vector3 velocity = Mover().Velocity();
    // The released joystick raises zero every frame, which would slow a subscribed mover down.
    // Without the subscription nothing changes the velocity, so it must stay exactly the same.
    PointAt({0, 0}, false);
    tw.Step(10);
    EXPECT_EQ(Mover().Velocity(), velocity);
    EXPECT_FALSE(Stick().onMove.HasSubscribers());
}

TEST_P(PlayerMoverTest, ADestroyedMoverLeavesTheJoystick) {
    LoadRig();
    EXPECT_EQ(Stick().onMove.Count(), 1);
    tw.world().Destroy(Rig());
    Hold({60, 0});
    // These frames raise move events after the rig is gone, so a handler left behind would be
    // called as well as counted.
    tw.Step(3);
    EXPECT_EQ(Stick().onMove.Count(), 0);
}

TEST_P(PlayerMoverTest, WithoutAMainCameraNothingChanges) {
    LoadRig();
    // The tag goes only after the rig has been loaded and stepped, so the mover must cope with a
    // camera that disappears later, not just with one absent from the start.
    tw.world().Find("MainCam")->SetTag("Untagged");
    Hold({60, 0});
    tw.Step(20);
    EXPECT_EQ(Mover().Velocity(), Vector3::Zero());
}

// Obstacles. The rig is a truck at full speed (3.8 units per second) with the default footprint: 1.1 wide, from
// 1.8 behind the rig's origin to 1.2 ahead of it.

constexpr float kTruckSpeed = 0.04f;
// Adding this to the rig's origin gives the position of its front while it faces along the axis:
// with the origin at x = 1.7 the front is at 2.9.
constexpr float kFootprintAhead = 1.2f;
constexpr float kFootprintHalfWidth = 0.55f;

/// A static box collider on a node of its own, at ground level like the props.
std::string Block(const std::string& name, const std::string& tag, Vector3 position, Vector3 size,
                  const std::string& extra = "") {
    // The extra text lands inside the components array behind the collider, so it must begin with
    // a comma, as in the bodies added by the loose crate and the pallet below.
    return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": [)" + std::to_string(position.x) + ", " +
           std::to_string(position.y) + ", " + std::to_string(position.z) +
           R"(], "components": [{"type": "BoxCollider", "size": [)" + std::to_string(size.x) + ", " +
           std::to_string(size.y) + ", " + std::to_string(size.z) + "]}" + extra + "]}";
}

// Passed as rigExtra, hence the leading comma. Gravity is off because the scenes have no floor to
// hold the rig.
const char kTruckRig[] = R"(, "components": [{"type": "RigidBody", "useGravity": false}])";

TEST_P(PlayerMoverTest, DrivingAtAWallStopsAtIt) {
    // The wall's face toward the rig lies at x = 2.9.
    LoadRig(0.0f, kTruckRig, "", Block("Wall", PlayerStrings::ObstacleTag(), {3.0f, 0.5f, 0.0f}, {0.2f, 1, 4}));
    Mover().speed = kTruckSpeed;
    Hold({200, 0});
    float farthest = 0.0f;
    for (int frame = 0; frame < 150; ++frame) {
        tw.Step();
        // The maximum is taken in every frame, since a rig that entered the wall and was pushed
        // out again would end in the right place. At full speed one step covers 0.076 units, well
        // above the tolerance of 0.01.
        farthest = std::max(farthest, Rig().Position().x + kFootprintAhead);
    }
    EXPECT_NEAR(Rig().Position().x + kFootprintAhead, 2.9f, 0.01f) << "it drives up to the wall";
    EXPECT_LT(farthest, 2.91f) << "and never into it";
    EXPECT_NEAR(Rig().Position().z, 0.0f, 1e-3f);
    // The wall shortens the movement and leaves the velocity alone, so code that reads the
    // velocity cannot tell from it that the rig stands still.
    EXPECT_EQ(Mover().Velocity(), Vector3(95, 0, 0)) << "the player still pushes";
    // Steering away frees it at once.
    PointAt({-200, 0});
    tw.Step(40);
    EXPECT_LT(Rig().Position().x, 1.0f);
}

TEST_P(PlayerMoverTest, DrivingDiagonallyIntoAWallSlidesAlongIt) {
    // A long wall across the way ahead, of boxes 2 long end to end: its face lies at z = 2.9, and the truck meets
    // it turned by 45 degrees.
    std::string fence;
    // The centres run from x = -10 to 48, so the wall reaches from -11 to 49 and the truck cannot
    // get round it. Sliding also takes it across the joints between boxes, where it must not
    // catch.
    for (int k = 0; k < 30; ++k)
        fence += (k ? ", " : "") + Block("Fence " + std::to_string(k), PlayerStrings::ObstacleTag(),
                                         {-10.0f + 2.0f * static_cast<float>(k), 0.5f, 3.0f}, {2, 1, 0.2f});
    LoadRig(0.0f, kTruckRig, "", fence);
    Mover().speed = kTruckSpeed;
    // The offset is about 199 long, so the velocity is at its limit and the truck drives at full
    // speed in a 45 degree direction.
    Hold({141, 141});
    tw.Step(100);
    const Vector3 before = Rig().Position();
    // Without the wall, two seconds would carry the rig to z of about 5; this only makes sure it
    // has come near the wall before sliding is measured.
    ASSERT_GT(before.z, 1.0f) << "against the wall by now";
    tw.Step(50);
    const Vector3 moved = Rig().Position() - before;
    EXPECT_NEAR(moved.z, 0.0f, 0.01f) << "no further into the wall";
    // The part of the move along the wall stays: 3.8 × cos 45 units per second.
    EXPECT_NEAR(moved.x, 3.8f * std::sqrt(0.5f), 0.1f);
    // The truck's corners stay out of the wall, whichever way it faces.
    const float reach =
        std::fabs(Rig().Forward().z) * kFootprintAhead + std::fabs(Rig().Right().z) * kFootprintHalfWidth;
    // Facing 45 degrees, the front corner reaches 0.707 × 1.2 + 0.707 × 0.55, about 1.24, ahead of
    // the origin in z, so the origin should stay near z = 1.66.
    EXPECT_LT(Rig().Position().z + reach, 2.91f);
}

TEST_P(PlayerMoverTest, OnlySolidObstaclesBlock) {
    // One after another along the way: where the rig stops tells which of them blocked.
    const std::string obstacle = PlayerStrings::ObstacleTag();
    const std::string scenery =
        Block("Shed", "Untagged", {3, 0.5f, 0}, {0.2f, 1, 4}) + ", " +
        Block("Crate", "N_Cargo", {6, 0.2f, 0}, {0.4f, 0.4f, 0.4f}, R"(, {"type": "RigidBody", "useGravity": false})") +
        ", " +
        Block("Pallet", "N_Heap", {9, 0.3f, 0}, {1.3f, 0.6f, 1.3f}, R"(, {"type": "RigidBody", "isKinematic": true})") +
        R"(, {"name": "Gate", "tag": ")" + obstacle + R"(", "position": [12, 0.5, 0], "components": [
            {"type": "BoxCollider", "isTrigger": true, "size": [0.2, 1, 4]}]})";
    LoadRig(0.0f, kTruckRig, "", scenery);
    Mover().speed = kTruckSpeed;
    Hold({200, 0});
    // Six seconds at 3.8 units per second allow nearly 23 units, enough to pass x = 15 even with
    // the time needed to speed up. There the truck's rear, 1.8 behind the origin, has cleared the
    // last block at 12 too.
    tw.Step(300);
    EXPECT_GT(Rig().Position().x, 15.0f)
        << "untagged scenery (x 3), a loose item (x 6), a pile's kinematic bodies (x 9) and an obstacle's trigger "
           "(x 12) let the truck through";
}

INSTANTIATE_TEST_SUITE_P(RuleSets, PlayerMoverTest, ::testing::Values(&testing::kFirstSet, &testing::kSecondSet),
                         testing::PlayerSetName);

} // namespace
} // namespace game
