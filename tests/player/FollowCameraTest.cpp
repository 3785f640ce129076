/*
 * Checks the follow camera, which places the camera node each frame at the target plus a fixed
 * follow offset plus a view offset. Switching views starts two tweens, one for the view offset and
 * one for the camera's rotation, and the follow step picks up the offset a frame after the tween
 * wrote it. The tests therefore step the world between a switch and a check, and take expected
 * positions before the step. Each test runs for both rule sets, which differ in their close view.
 */
#include "player/FollowCamera.h"

#include "PlayerScene.h"
#include "engine/tween/TweenEngine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace game {
namespace {

using engine::Quaternion;
using engine::Vector3;

/// A camera looking 50° down from (0, 5, -5) and the collector node at (0, 0, 1) carrying the rule set's follow
/// camera, whose level data starts it at targetPosition (1, 0, 2). Frames of 0.1 s.
class FollowCameraTest : public testing::PlayerScene {
protected:
    void SetUp() override {
        PlayerScene::SetUp();
        Load(R"({"name": "Cam", "tag": ")" + Set().CameraTag() +
             R"(", "position": [0, 5, -5], "rotation": [50, 0, 0], "components": [{"type": "Camera"}]},
              {"name": "Collector", "position": [0, 0, 1], "components": [{"type": ")" +
             Set().follow + R"(", "targetPosition": [1, 0, 2]}]})");
        tw.SetFrameSeconds(0.1f);
        tw.Step();
    }
    engine::Node& Cam() { return *tw.world().Find("Cam"); }
    FollowCamera& Follow() { return *tw.world().Find("Collector")->GetComponent<FollowCamera>(); }
    // Call it before the step it is meant for: during a glide that step changes viewOffset after
    // the camera has been placed.
    Vector3 Expected() { return Follow().targetPosition + Follow().followOffset + Follow().viewOffset; }
    /// Steps until both view tweens have ended; returns the frames it took.
    int GlideFrames() {
        int frames = 0;
        while (Follow().offsetTween.IsActive() || Follow().rotationTween.IsActive()) {
            tw.Step();
            // Bounds the loop, so a tween that never ends gives 101 frames and a failed check
            // instead of a hanging test.
            if (++frames > 100)
                break;
        }
        return frames;
    }
    // Height part of a unit vector pitched down by the given angle; it is negative when looking
    // down, about -0.766 for 50 degrees.
    static float ForwardY(float pitchDegrees) { return -std::sin(pitchDegrees * engine::Mathf::Deg2Rad); }
};

TEST_P(FollowCameraTest, CreationTakesTheOffsetsFromTheCamera) {
    EXPECT_EQ(Follow().cameraNode.Get(), &Cam());
    // The camera's position minus the collector's: (0, 5, -5) - (0, 0, 1).
    EXPECT_EQ(Follow().followOffset, Vector3(0, 5, -6));
    EXPECT_EQ(Follow().defaultRotation, Quaternion::Euler(50, 0, 0));
    const Vector3 forward = Quaternion::Euler(50, 0, 0) * Vector3::Forward();
    const float lift = Set().rules == RuleSet::First ? -0.4f : 1.0f;
    // With forward at about (0, -0.766, 0.643), the first set gets about (0, -0.813, 0.114) and
    // the second (0, -0.813, 1.514).
    EXPECT_EQ(Follow().closeViewOffset, forward * 0.8f + Vector3(0, -0.2f, lift));
    EXPECT_EQ(Follow().closeViewEuler,
              Set().rules == RuleSet::First ? Vector3(42.122f, -0.42f, 0) : Vector3(55.0f, -0.42f, 0));
    // Before any physics step the camera sits at the level-data target plus the offsets.
    EXPECT_EQ(Cam().Position(), Vector3(1, 5, -4));
}

TEST_P(FollowCameraTest, CameraCopiesTheTargetEveryFrameWhateverItsRotation) {
    Follow().SwitchToCloseView();
    // Twelve frames cover the ten of the one-second glide and two more, so the camera is checked
    // both during the glide and at rest.
    for (int frame = 0; frame < 12; ++frame) {
        Follow().targetPosition = Vector3(0.5f * static_cast<float>(frame), 0, -0.25f * static_cast<float>(frame));
        // The follow step reads the offset the tween wrote last, in the frame before.
        const Vector3 expected = Expected();
        tw.Step();
        EXPECT_EQ(Cam().Position(), expected) << "frame " << frame;
    }
    EXPECT_EQ(Cam().LocalRotation(), Quaternion::Euler(Follow().closeViewEuler));
}

TEST_P(FollowCameraTest, FromTheDefaultViewTheCloseViewTakesOneSecondAndTheWayBackNone) {
    Follow().SwitchToCloseView();
    EXPECT_FLOAT_EQ(Follow().offsetTween.Duration(), 1.0f);
    EXPECT_EQ(GlideFrames(), 10);
    EXPECT_EQ(Follow().viewOffset, Follow().closeViewOffset);

    FollowCamera& fresh = Follow();
    // Clears the height by hand while the camera is still turned to the close view. The duration
    // of the way back is proportional to that height, so it becomes zero and one step finishes the
    // turn.
    fresh.viewOffset = Vector3::Zero();
    fresh.SwitchToDefaultView();
    EXPECT_FLOAT_EQ(fresh.rotationTween.Duration(), 0.0f);
    tw.Step();
    EXPECT_EQ(Cam().LocalRotation(), Follow().defaultRotation) << "back at once";
}

TEST_P(FollowCameraTest, GlideDurationsFollowTheHeightChange) {
    Follow().SwitchToCloseView();
    GlideFrames();
    // One more frame lets the camera take the last offset the tween wrote; otherwise the position
    // kept below would be a frame old and the comparison could fail.
    tw.Step();
    const float h = 0.8f * ForwardY(50) - 0.2f;
    const float fy = ForwardY(Follow().closeViewEuler.x);
    ASSERT_NEAR(Follow().viewOffset.y, h, 1e-5f);

    Follow().SwitchToCloseView();
    const float again = Follow().offsetTween.Duration();
    EXPECT_NEAR(again, FollowCamera::CloseViewSeconds(h, fy), 1e-4f);
    EXPECT_FLOAT_EQ(Follow().rotationTween.Duration(), again);
    const Vector3 stays = Cam().Position();
    GlideFrames();
    EXPECT_EQ(Cam().Position(), stays) << "nowhere to go";

    Follow().SwitchToDefaultView();
    const float back = Follow().offsetTween.Duration();
    // Both h and fy are negative, so the duration is positive. For the second set, looking 55
    // degrees down, it is 0.813 / (1.05 × 0.819), about 0.945 s.
    EXPECT_NEAR(back, h / (1.05f * fy), 1e-4f);
    if (Set().rules == RuleSet::First) {
        // The worked example: a camera 50° down, close view 42.122° down.
        EXPECT_NEAR(again, 0.423f, 1e-3f);
        EXPECT_NEAR(back, 1.154f, 1e-3f);
    }
    GlideFrames();
    EXPECT_EQ(Follow().viewOffset, Vector3::Zero());
    EXPECT_EQ(Cam().LocalRotation(), Follow().defaultRotation);
}

TEST_P(FollowCameraTest, SwitchingBackMidGlideStartsFromWhereTheGlideStands) {
    Follow().SwitchToCloseView();
    tw.Step(5);
    const Vector3 midway = Follow().viewOffset;
    const Quaternion turned = Cam().LocalRotation();
    // Makes sure the glide has really left the default view; with no offset the checks below would
    // prove nothing.
    ASSERT_GT(Vector3::Distance(midway, Vector3::Zero()), 0.01f);
    Follow().SwitchToDefaultView();
    EXPECT_EQ(Follow().viewOffset, midway) << "no jump to the close view";
    EXPECT_NEAR(Follow().offsetTween.Duration(),
                FollowCamera::DefaultViewSeconds(midway.y, (turned * Vector3::Forward()).y), 1e-5f);
    tw.Step();
    EXPECT_LT(Follow().viewOffset.SqrMagnitude(), midway.SqrMagnitude());
}

TEST_P(FollowCameraTest, SwitchedOffTheCameraStaysWhileTheTweensRunOn) {
    const Vector3 parked = Cam().Position();
    // Switching the component off stops only the copying of the position. The tweens are run by
    // the world's tween system, so both the offset and the rotation still reach the close view.
    Follow().SetEnabled(false);
    Follow().targetPosition = Vector3(9, 9, 9);
    Follow().SwitchToCloseView();
    GlideFrames();
    EXPECT_EQ(Follow().viewOffset, Follow().closeViewOffset);
    EXPECT_EQ(Cam().Position(), parked);
    EXPECT_EQ(Cam().LocalRotation(), Quaternion::Euler(Follow().closeViewEuler)) << "the turn still happens";
    Follow().SetEnabled(true);
    tw.Step();
    EXPECT_EQ(Cam().Position(), Expected());
}

TEST_P(FollowCameraTest, WithoutItsCameraEveryStepAndViewChangeDoesNothing) {
    // Needs a world of its own, as the fixture's already holds a camera with the right tag. The
    // view offset of (0, 1, 0) in the level data is there to reveal a tween that wrongly ran: it
    // would pull the offset to zero.
    engine::testing::TestWorld other;
    other.Load(R"({"nodes": [{"name": "Cam", "tag": "Elsewhere", "position": [0, 5, -5],
                              "components": [{"type": "Camera"}]},
                             {"name": "Collector", "components": [{"type": ")" +
               std::string(Set().follow) + R"(", "viewOffset": [0, 1, 0]}]}]})");
    other.Step();
    FollowCamera& follow = *other.world().Find("Collector")->GetComponent<FollowCamera>();
    EXPECT_EQ(follow.cameraNode.Get(), nullptr);
    EXPECT_EQ(follow.closeViewOffset, Vector3::Zero());
    follow.SwitchToCloseView();
    other.Step(20);
    EXPECT_EQ(follow.viewOffset, Vector3(0, 1, 0));
    EXPECT_EQ(other.world().Find("Cam")->Position(), Vector3(0, 5, -5));
    EXPECT_EQ(other.world().GetSystem<engine::TweenEngine>().ActiveCount(), 0);
}

TEST_P(FollowCameraTest, ACameraThatDoesNotLookDownJumpsToTheViewAtOnce) {
    engine::testing::TestWorld other;
    other.SetFrameSeconds(0.1f);
    other.Load(R"({"nodes": [{"name": "Cam", "tag": ")" + Set().CameraTag() +
               R"(", "components": [{"type": "Camera"}]},
                             {"name": "Collector", "components": [{"type": ")" +
               std::string(Set().follow) + R"("}]}]})");
    other.Step();
    FollowCamera& follow = *other.world().Find("Collector")->GetComponent<FollowCamera>();
    follow.SwitchToCloseView();
    // A level camera's forward vector has no height, so there is nothing to derive a duration
    // from. The close view still differs from the default one by at least the drop of 0.2, so the
    // jump can be seen.
    EXPECT_EQ(follow.offsetTween.Duration(), 0.0f) << "level camera: no height to follow";
    other.Step();
    EXPECT_EQ(follow.viewOffset, follow.closeViewOffset);
    EXPECT_EQ(other.world().Find("Cam")->LocalRotation(), Quaternion::Euler(follow.closeViewEuler));
}

INSTANTIATE_TEST_SUITE_P(RuleSets, FollowCameraTest, ::testing::Values(&testing::kFirstSet, &testing::kSecondSet),
                         testing::PlayerSetName);

} // namespace
} // namespace game
