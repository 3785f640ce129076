/*
 * Runs the ready-made tweens for nodes, materials and images in a real world and reads the results
 * back from the scene objects. The fixture's node hangs under a parent that is moved and turned,
 * so world and local coordinates differ and mixing them up shows. Intermediate positions are
 * compared with a tolerance, while many end values must be hit exactly. The last tests destroy an
 * owner or a target during a tween and check that writing stops. Where no ease is set, the
 * expected half-way values follow the default OutQuad, which gives 0.75.
 */
#include "engine/tween/TweenShortcuts.h"

#include "TestWorld.h"
#include "engine/canvas/GraphicFade.h"
#include "engine/canvas/Image.h"
#include "engine/render/MaterialFade.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "engine/tween/BlendGroups.h"
#include "engine/tween/TweenEngine.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace engine {
namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// For end values that have to be written as given, with no rounding left over from interpolation.
void ExpectExact(Vector3 actual, Vector3 expected) {
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.z, expected.z);
}

class TweenShortcutsTest : public ::testing::Test {
protected:
    // The parent stands at x = 10 and is turned by 90 degrees, so a world-space call that wrote
    // its target as local values would end somewhere else.
    TweenShortcutsTest() : tw_({.frameSeconds = 0.1f}) {
        parent_ = &world().CreateNode("parent");
        parent_->SetLocalPosition({10, 0, 0});
        parent_->SetLocalRotation(Quaternion::Euler(0, 90, 0));
        node_ = &world().CreateNode("node", parent_);
    }

    World& world() { return tw_.world(); }
    Node& node() { return *node_; }

    testing::TestWorld tw_;
    Node* parent_ = nullptr;
    Node* node_ = nullptr;
};

TEST_F(TweenShortcutsTest, NodeShortcutsReachTheirTargets) {
    // One shortcut to run: `start` launches it on a fresh node, and `check` reads the result after
    // its 0.5 s.
    struct Case {
        const char* name;
        std::function<Tween(Node&)> start;
        std::function<void(Node&)> check;
    };
    const Quaternion turned = Quaternion::Euler(10, 20, 30);
    // World moves are checked with a tolerance, since the position passes through the parent's
    // transform on its way in and out; local moves and the scale must be exact.
    const std::vector<Case> cases = {
        {"Move",
         [](Node& n) {
             return tween::Move(n, {1, 2, 3}, 0.5f);
         },
         [](Node& n) {
             ExpectNear(n.Position(), {1, 2, 3});
         }},
        {"LocalMove",
         [](Node& n) {
             return tween::LocalMove(n, {1, 2, 3}, 0.5f);
         },
         [](Node& n) {
             ExpectExact(n.LocalPosition(), {1, 2, 3});
         }},
        {"Scale", [](Node& n) { return tween::Scale(n, 0.95f, 0.5f); },
         [](Node& n) {
             ExpectExact(n.LocalScale(), {0.95f, 0.95f, 0.95f});
         }},
        {"Rotate", [&](Node& n) { return tween::Rotate(n, turned, 0.5f); },
         [&](Node& n) { EXPECT_EQ(n.Rotation(), turned); }},
        {"LocalRotate", [&](Node& n) { return tween::LocalRotate(n, turned, 0.5f); },
         [&](Node& n) { EXPECT_EQ(n.LocalRotation(), turned); }},
        {"RotateEuler",
         [](Node& n) {
             return tween::Rotate(n, Vector3{39.916f, 37.993f, 1.608f}, 0.5f);
         },
         [](Node& n) { EXPECT_EQ(n.Rotation(), Quaternion::Euler(39.916f, 37.993f, 1.608f)); }},
        {"LocalRotateEuler",
         [](Node& n) {
             return tween::LocalRotate(n, Vector3{55, -0.42f, 0}, 0.5f);
         },
         [](Node& n) { EXPECT_EQ(n.LocalRotation(), Quaternion::Euler(55, -0.42f, 0)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own node under the turned parent, away from the origin, so nothing is
        // carried over from the case before.
        Node& n = world().CreateNode(c.name, parent_);
        n.SetLocalPosition({-4, 5, 6});
        int completions = 0;
        c.start(n).OnComplete([&] { ++completions; });
        tw_.Step(5);
        c.check(n);
        EXPECT_EQ(completions, 1);
    }
}

TEST_F(TweenShortcutsTest, EulerRotationTurnsEachAxisTheShortestWay) {
    node().SetLocalEulerAngles({0, 350, 0});
    // From 350 to 10 the short way is 20 degrees up through 360, not 340 down. Half-way the yaw is
    // therefore 0.
    tween::LocalRotate(node(), Vector3{0, 10, 0}, 1.0f).SetEase(Ease::Linear);
    float farthest = 0.0f;
    for (int i = 0; i < 10; ++i) {
        tw_.Step();
        const float yaw = node().LocalEulerAngles().y;
        // DeltaAngle measures from 0 on either side, so 350 counts as 10. On the short way this
        // never passes 10, while the long way would come near 180.
        farthest = std::fmax(farthest, std::fabs(Mathf::DeltaAngle(0.0f, yaw)));
        if (i == 4) {
            EXPECT_NEAR(Mathf::DeltaAngle(0.0f, yaw), 0.0f, 1e-3f);
        }
    }
    EXPECT_LE(farthest, 10.001f);
    EXPECT_EQ(node().LocalRotation(), Quaternion::Euler(0, 10, 0));
}

TEST_F(TweenShortcutsTest, QuaternionRotationTakesTheShorterArc) {
    tween::LocalRotate(node(), Quaternion::Euler(0, 270, 0), 1.0f).SetEase(Ease::Linear);
    tw_.Step(5);
    // A turn to 270 is the same as one to -90, so the shorter arc runs backwards: half of it is
    // -45, read back as 315.
    EXPECT_NEAR(node().LocalEulerAngles().y, 315.0f, 1e-2f);
}

TEST_F(TweenShortcutsTest, ZeroDurationRotationLandsAtOnce) {
    tween::LocalRotate(node(), Quaternion::Euler(42.122f, -0.42f, 0), 0.0f);
    tw_.Step();
    EXPECT_EQ(node().LocalRotation(), Quaternion::Euler(42.122f, -0.42f, 0));
}

TEST_F(TweenShortcutsTest, DelayedPathStartsWhereTheNodeStandsWhenTheDelayEnds) {
    // The waypoints leave out the start; the first leg runs from wherever the node stands when the
    // delay ends.
    const std::array<Vector3, 2> points = {Vector3{1, 0, 0}, Vector3{1, 1, 0}};
    int landed = 0;
    tween::LocalPath(node(), points, 1.0f, PathType::Linear, 10).SetDelay(0.2f).SetEase(Ease::Linear).OnComplete([&] {
        ++landed;
    });
    tw_.Step();
    node().SetLocalPosition({-1, 0, 0}); // Moved during the delay: the path is 3 long from here.
    tw_.Step();
    // After two frames the delay is just over and no path time has passed, so the node is still at
    // its new start.
    ExpectNear(node().LocalPosition(), {-1, 0, 0});
    tw_.Step(5); // Half-way by length, at constant speed.
    // Half of the length 3 is 1.5, which from x = -1 leads to x = 0.5. Sharing the time evenly
    // between the two legs would put the node at the corner (1, 0, 0) instead.
    ExpectNear(node().LocalPosition(), {0.5f, 0, 0});
    tw_.Step(3);
    // 0.8 of the length is 2.4: 2 along the first leg, then 0.4 up the second.
    ExpectNear(node().LocalPosition(), {1, 0.4f, 0});
    EXPECT_EQ(landed, 0);
    tw_.Step(2);
    ExpectExact(node().LocalPosition(), {1, 1, 0});
    EXPECT_EQ(landed, 1);
}

TEST_F(TweenShortcutsTest, WorldPathThroughTwelveArcPointsEndsOnTheLast) {
    std::vector<Vector3> arc;
    const Vector3 a{0, 0, 0}, b{1, 0, 0}, control{0.5f, 0.5f, 0};
    // Samples a quadratic Bezier curve from a to b. k + 1 leaves out the start, where the node
    // already stands, and makes the last point, t = 12 / 12, exactly b.
    for (int k = 0; k < 12; ++k) {
        const float t = static_cast<float>(k + 1) / 12.0f;
        arc.push_back(a * ((1 - t) * (1 - t)) + control * (2 * t * (1 - t)) + b * (t * t));
    }
    node().SetPosition(a);
    tween::Path(node(), arc, 0.3f, PathType::Linear, 10);
    float highest = 0.0f;
    for (int i = 0; i < 3; ++i) {
        tw_.Step();
        highest = std::fmax(highest, node().Position().y);
    }
    ExpectNear(node().Position(), b);
    EXPECT_GT(highest, 0.2f);
    // The curve peaks at t = 0.5 with y = 2 * 0.5 * 0.5 * 0.5 = 0.25. Straight legs between points
    // on it cannot rise above that, so a higher value would mean the node had left the path.
    EXPECT_LE(highest, 0.25f + 1e-4f);
}

TEST_F(TweenShortcutsTest, CurvedPathPassesThroughItsWaypoints) {
    const std::array<Vector3, 2> points = {Vector3{1, 1, 0}, Vector3{2, 0, 0}};
    node().SetLocalPosition({0, 0, 0});
    tween::LocalPath(node(), points, 1.0f, PathType::CatmullRom, 20).SetEase(Ease::Linear);
    tw_.Step(5); // Symmetric curve: half its length is the middle waypoint.
    // The middle waypoint gets a wider tolerance than the end, which the next check wants exact.
    ExpectNear(node().LocalPosition(), {1, 1, 0}, 1e-2f);
    tw_.Step(5);
    ExpectExact(node().LocalPosition(), {2, 0, 0});
}

TEST_F(TweenShortcutsTest, ShakeStaysWithinItsStrengthAndEndsAtItsStartPosition) {
    struct Case {
        const char* name;
        Vector3 strength;
        int vibrato;
        float randomness;
        bool fadeOut;
    };
    // At this rate 0.5 s takes 30 frames: the loop below checks 29 of them and the last one must
    // bring the node home.
    tw_.SetFrameSeconds(1.0f / 60.0f);
    // The zero strengths of the second case demand that y and z stay put while x shakes. The first
    // case is so weak that it sets the scale for the movement check below.
    const Case cases[] = {
        {"PickUpShake", {0.01f, 0.01f, 0.01f}, 1, 0.00001f, true},
        {"OneAxis", {0.5f, 0, 0}, 10, 90, false},
        {"Random", {0.2f, 0.1f, 0.3f}, 30, 180, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector3 start{2.5f, -3.25f, 4.125f};
        // The same node serves each case, so its position is set again before the shake starts.
        node().SetLocalPosition(start);
        int done = 0;
        tween::Shake(node(), 0.5f, c.strength, c.vibrato, c.randomness, false, c.fadeOut).OnComplete([&] { ++done; });
        bool moved = false;
        for (int i = 0; i < 29; ++i) {
            tw_.Step();
            const Vector3 offset = node().LocalPosition() - start;
            EXPECT_LE(std::fabs(offset.x), c.strength.x + 1e-5f);
            EXPECT_LE(std::fabs(offset.y), c.strength.y + 1e-5f);
            EXPECT_LE(std::fabs(offset.z), c.strength.z + 1e-5f);
            // The limit is on the squared length, so it asks for an offset of more than 0.0001,
            // far below the weakest strength of 0.01.
            moved = moved || offset.SqrMagnitude() > 1e-8f;
        }
        EXPECT_TRUE(moved);
        EXPECT_EQ(done, 0);
        tw_.Step();
        ExpectExact(node().LocalPosition(), start);
        EXPECT_EQ(done, 1);
    }
}

TEST_F(TweenShortcutsTest, ShakeIsTheSameForTheSameSeed) {
    // Builds a new world with a fixed seed on each call, so the two recordings share no state and
    // must match float for float.
    auto record = [] {
        testing::TestWorld tw({.seed = 7, .frameSeconds = 0.05f});
        Node& n = tw.world().CreateNode("n");
        tween::Shake(n, 1.0f, 1.0f, 10, 90.0f, true, true);
        std::vector<float> xs;
        for (int i = 0; i < 20; ++i) {
            tw.Step();
            xs.push_back(n.LocalPosition().x);
            EXPECT_EQ(n.LocalPosition().x, std::round(n.LocalPosition().x)); // Snapping.
        }
        return xs;
    };
    EXPECT_EQ(record(), record());
}

TEST_F(TweenShortcutsTest, TwoRelativeMovesAddUp) {
    const Vector3 start{-37, 0, 0};
    node().SetLocalPosition(start);
    int done = 0;
    // Each move contributes its own share, so they add up. At 0.5 s the first has given 0.75 * 150
    // = 112.5.
    tween::BlendableLocalMove(node(), {0, 150, 0}, 1.0f).OnComplete([&] { ++done; });
    tw_.Step(5);
    ExpectNear(node().LocalPosition(), start + Vector3{0, 150 * 0.75f, 0});
    tween::BlendableLocalMove(node(), {10, -50, 0}, 1.0f).OnComplete([&] { ++done; });
    tw_.Step(5);
    // The first move is complete with 150, and the second, half-way through, adds 0.75 * (10, -50)
    // = (7.5, -37.5).
    ExpectNear(node().LocalPosition(), start + Vector3{7.5f, 150 - 37.5f, 0});
    EXPECT_EQ(done, 1);
    tw_.Step(5);
    ExpectExact(node().LocalPosition(), start + Vector3{10, 100, 0});
    EXPECT_EQ(done, 2);
    // Nothing may be left behind for the node once its last relative move is over.
    EXPECT_EQ(world().GetSystem<TweenEngine>().Blends().GroupCount(), 0);
}

TEST_F(TweenShortcutsTest, RelativeMovesKeepMovesMadeByOthersAndKilledOnesStayPut) {
    const Vector3 start{0, 0, 0};
    node().SetPosition(start);
    Tween up = tween::BlendableMove(node(), {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
    tween::BlendableMove(node(), {4, 0, 0}, 1.0f).SetEase(Ease::Linear);
    tw_.Step(5);
    ExpectNear(node().Position(), {2, 5, 0});
    // The killed move leaves the 5 it has already given in place, while the other one goes on to x
    // = 4.
    up.Kill();
    node().SetPosition(node().Position() + Vector3{0, 0, 3}); // Someone else moves the node.
    tw_.Step(5);
    // The shift of 3 along z survives because relative moves add their change to the current
    // position instead of writing one worked out from the start.
    ExpectNear(node().Position(), {4, 5, 3});
}

TEST_F(TweenShortcutsTest, MaterialFadeWritesTheRenderersOwnCopyOnly) {
    auto shared = std::make_shared<Material>();
    shared->color = Color(1, 1, 1, 0.2f);
    auto& faded = world().CreateNode("box").AddComponent<MeshRenderer>();
    auto& other = world().CreateNode("other").AddComponent<MeshRenderer>();
    // Both renderers point at the same material, so a fade that wrote to it directly would show in
    // `other` as well.
    faded.sharedMaterials = {shared};
    other.sharedMaterials = {shared};
    tween::FadeMaterial(faded, 1.0f, 0.8f);
    tw_.Step(4);
    EXPECT_NEAR(faded.GetMaterial().color.a, 0.2f + 0.8f * 0.75f, 1e-5f);
    tw_.Step(4);
    EXPECT_EQ(faded.GetMaterial().color.a, 1.0f);
    EXPECT_EQ(shared->color.a, 0.2f);
    EXPECT_EQ(other.MaterialFor(0)->color.a, 0.2f);
}

TEST_F(TweenShortcutsTest, ImageFade) {
    auto& image = world().CreateNode("image").AddComponent<Image>();
    tween::FadeImage(image, 0.0f, 0.3f);
    tw_.Step(3);
    EXPECT_EQ(image.color.a, 0.0f);
    // Only the alpha fades; the red channel still has its full value.
    EXPECT_EQ(image.color.r, 1.0f);
}

/// Reads a node after the tween update (frame step 7), while a node destroyed in this frame is still readable.
class AfterTweensProbe final : public Component {
public:
    // A handle instead of a pointer: it yields null once the node is gone, and then the probe
    // records nothing more.
    Handle<Node> watched;
    std::vector<float> seenX;
    void OnRenderObject() override {
        if (Node* n = watched.Get())
            seenX.push_back(n->LocalPosition().x);
    }
};

TEST_F(TweenShortcutsTest, TweenStopsWithItsOwnerWhileItsTargetLivesOn) {
    auto& collector = world().CreateNode("collector").AddComponent<AfterTweensProbe>();
    int landed = 0;
    // The owner is a second link besides the moved node. Destroying the collector must stop the
    // tween although the node itself lives on.
    tween::LocalMove(node(), {10, 0, 0}, 1.0f).SetEase(Ease::Linear).SetOwner(collector).OnComplete([&] { ++landed; });
    tw_.Step(4);
    world().Destroy(collector);
    tw_.Step(10);
    // Four of ten frames were played, so the node stays at x = 4 and the completion never runs.
    EXPECT_NEAR(node().LocalPosition().x, 4.0f, 1e-4f);
    EXPECT_EQ(landed, 0);
}

TEST_F(TweenShortcutsTest, TweenOfADestroyedNodeStopsAndNeverWritesAgain) {
    // The probe sits on a node of its own, outside the parent that is destroyed, so it keeps
    // recording.
    auto& probe = world().CreateNode("probe").AddComponent<AfterTweensProbe>();
    probe.watched = node();
    node().SetLocalPosition({0, 0, 0});
    int done = 0;
    tween::LocalMove(node(), {10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++done; });
    // A second tween, on the parent itself, has to end as well. It does not disturb the readings,
    // since the probe records the child's local position.
    tween::Shake(*parent_, 1.0f, 1.0f);
    tw_.Step(3);
    world().Destroy(*parent_); // Takes the child with it.
    tw_.Step(20);              // Freed at the end of the first of these frames: a write would touch freed memory.
    // Three normal frames plus the frame of the destruction, in which the node can still be read;
    // after that the handle is empty. The test stops here on another count because the lines below
    // index the list.
    ASSERT_EQ(probe.seenX.size(), 4u);
    EXPECT_NEAR(probe.seenX[2], 3.0f, 1e-4f);
    EXPECT_EQ(probe.seenX[3], probe.seenX[2]); // The frame of the destruction: not written.
    EXPECT_EQ(done, 0);
    EXPECT_EQ(world().GetSystem<TweenEngine>().ActiveCount(), 0);
}

} // namespace
} // namespace engine
