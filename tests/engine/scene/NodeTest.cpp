/*
 * Checks the pose arithmetic, the tree and the active flags of Node. Most pose tests run over a
 * shared table of three-level chains, which the fixture builds in its own World, and compare
 * world-space results with values worked out by hand or from the local poses. Table rows with
 * uneven scale get weaker checks: positions must still hold, but rotations and world scales are
 * not compared there. The remaining tests build small trees of their own for lookup, movement and
 * activation.
 */
#include "engine/scene/Node.h"

#include "common/MathPrinters.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

using testing::RotationNear;
using testing::VectorNear;

// Angles are in degrees. Scale defaults to ones so that a row may leave it out; a zero scale would
// collapse everything below the node to a point.
struct LocalPose {
    Vector3 position;
    Vector3 euler;
    Vector3 scale{1, 1, 1};
};

// Each pose is relative to the one before it. The name is more than a label: tests search it for
// "uneven" to decide which checks apply, so a new row with uneven scale needs that word in its
// name.
struct Chain {
    std::string name;
    LocalPose grandparent;
    LocalPose parent;
    LocalPose child;
};

// The last rows scale an ancestor unevenly above a turned node: no single world scale describes them.
const std::vector<Chain> kChains = {
    {"identity", {}, {}, {}},
    {"translated", {{1, 2, 3}, {}}, {{-4, 0, 1}, {}}, {{0, 0, 2}, {}}},
    {"turned", {{0, 1, 0}, {0, 90, 0}}, {{2, 0, 0}, {30, 0, 0}}, {{0, 0, 1}, {0, 0, 45}}},
    {"uniformly scaled",
     {{1, 0, 0}, {0, 45, 0}, {2, 2, 2}},
     {{0, 1, 0}, {10, 0, 0}, {0.5f, 0.5f, 0.5f}},
     {{3, 0, 0}, {}, {3, 3, 3}}},
    {"uneven scale above a turn", {{0, 0, 0}, {}, {2, 1, 1}}, {{1, 0, 0}, {0, 90, 0}}, {{0, 0, 1}, {0, 30, 0}}},
    {"uneven scale everywhere",
     {{5, -1, 2}, {20, 30, 40}, {1, 3, 0.5f}},
     {{1, 2, 0}, {0, 60, 10}, {2, 1, 1}},
     {{0.5f, 0, -1}, {-15, 0, 5}, {1, 1, 4}}},
};

// GoogleTest builds a fresh fixture for each test, so no nodes carry over. Within one test the
// table rows share the world, each chain standing there as a separate root.
class NodeTest : public ::testing::Test {
protected:
    Node& Make(const std::string& name, const LocalPose& pose, Node* parent = nullptr) {
        Node& n = world.CreateNode(name, parent);
        // The parent is already set at this point, so these setters place the node relative to it.
        n.SetLocalPosition(pose.position);
        n.SetLocalRotation(Quaternion::Euler(pose.euler));
        n.SetLocalScale(pose.scale);
        return n;
    }
    // Returns the lowest node only; callers reach the other two through Parent().
    Node& MakeChain(const Chain& c) {
        Node& gp = Make("grandparent", c.grandparent);
        Node& p = Make("parent", c.parent, &gp);
        return Make("child", c.child, &p);
    }
    // Scale first, then turn, then move; another order gives other points. For a node at (10, 0,
    // 0), turned 90 degrees about y and scaled by 2, the point (0, 0, 1) becomes (0, 0, 2), then
    // (2, 0, 0), then (12, 0, 0).
    static Vector3 ApplyLocal(const Node& n, Vector3 p) {
        return n.LocalPosition() + n.LocalRotation() * Vector3::Scale(n.LocalScale(), p);
    }

    World world;
};

TEST_F(NodeTest, TransformPointAppliesEachLocalPoseInTurn) {
    for (const Chain& c : kChains) {
        SCOPED_TRACE(c.name);
        Node& child = MakeChain(c);
        Node& parent = *child.Parent();
        Node& gp = *parent.Parent();
        for (const Vector3 p : {Vector3{0, 0, 0}, Vector3{1, -2, 0.5f}}) {
            // Works from the child outwards, using local poses alone, so the expectation does not
            // depend on any world-space result of the node under test.
            const Vector3 expected = ApplyLocal(gp, ApplyLocal(parent, ApplyLocal(child, p)));
            EXPECT_TRUE(VectorNear(child.TransformPoint(p), expected, 1e-4f));
        }
        EXPECT_TRUE(VectorNear(child.Position(), child.TransformPoint({}), 1e-5f));
    }
}

TEST_F(NodeTest, InverseTransformsUndoTheForwardOnes) {
    const std::vector<Vector3> samples = {{0, 0, 0}, {1, 0, 0}, {-3, 2.5f, 7}, {0.1f, -0.2f, 0.3f}};
    for (const Chain& c : kChains) {
        SCOPED_TRACE(c.name);
        const Node& child = MakeChain(c);
        for (const Vector3& p : samples) {
            SCOPED_TRACE(::testing::PrintToString(p));
            // Points are taken both ways round, local to world and back, then world to local and
            // back.
            EXPECT_TRUE(VectorNear(child.InverseTransformPoint(child.TransformPoint(p)), p, 1e-4f));
            EXPECT_TRUE(VectorNear(child.TransformPoint(child.InverseTransformPoint(p)), p, 1e-4f));
            EXPECT_TRUE(VectorNear(child.InverseTransformDirection(child.TransformDirection(p)), p, 1e-5f));
            EXPECT_TRUE(VectorNear(child.InverseTransformVector(child.TransformVector(p)), p, 1e-4f));
            // Directions ignore scale: their length survives.
            EXPECT_NEAR(child.TransformDirection(p).Magnitude(), p.Magnitude(), 1e-5f);
        }
    }
}

TEST_F(NodeTest, SetPositionLandsThereUnderAnyParent) {
    for (const Chain& c : kChains) {
        SCOPED_TRACE(c.name);
        Node& child = MakeChain(c);
        child.SetPosition({3, -1, 4});
        EXPECT_TRUE(VectorNear(child.Position(), {3, -1, 4}, 1e-4f));
        child.SetRotation(Quaternion::Euler(10, 20, 30));
        // Uneven scale above a turned node shears its space, and no plain rotation describes that,
        // so the rotation is compared only in the other rows.
        if (c.name.find("uneven") == std::string::npos) {
            EXPECT_TRUE(RotationNear(child.Rotation(), Quaternion::Euler(10, 20, 30), 0.01));
        }
    }
}

TEST_F(NodeTest, SetParentKeepsTheWorldPoseByDefault) {
    for (const Chain& c : kChains) {
        SCOPED_TRACE(c.name);
        Node& newParent = MakeChain(c);
        // Made without a parent, so its local pose is also its world pose before the move.
        Node& mover = Make("mover", {{2, 3, -1}, {0, 40, 0}, {1, 1, 1}});
        const Vector3 position = mover.Position();
        const Quaternion rotation = mover.Rotation();

        mover.SetParent(&newParent);
        EXPECT_EQ(mover.Parent(), &newParent);
        EXPECT_TRUE(VectorNear(mover.Position(), position, 1e-4f));
        if (c.name.find("uneven") == std::string::npos) {
            EXPECT_TRUE(RotationNear(mover.Rotation(), rotation, 0.01));
            // In the "uniformly scaled" row the new parent's world scale is 2 * 0.5 * 3 = 3, so
            // the mover's local scale has to become a third for its world scale to stay 1.
            EXPECT_TRUE(VectorNear(mover.LossyScale(), {1, 1, 1}, 1e-5f));
        }

        // Detaching must keep the world position as well, which proves the local pose is worked
        // out anew in both directions.
        mover.SetParent(nullptr);
        EXPECT_EQ(mover.Parent(), nullptr);
        EXPECT_TRUE(VectorNear(mover.Position(), position, 1e-4f));
    }
}

TEST_F(NodeTest, SetParentWithoutWorldPositionStaysKeepsTheLocalPose) {
    Node& parent = Make("parent", {{10, 0, 0}, {0, 90, 0}, {2, 2, 2}});
    Node& child = Make("child", {{0, 0, 1}, {0, 0, 0}, {1, 1, 1}});
    // Passing false leaves the local numbers alone, so the node jumps in the world, here from (0,
    // 0, 1) to (12, 0, 0).
    child.SetParent(&parent, false);
    EXPECT_EQ(child.LocalPosition(), Vector3(0, 0, 1));
    EXPECT_TRUE(RotationNear(child.LocalRotation(), Quaternion::Identity(), 1e-6));
    // One unit forward in a parent turned to face +x and scaled by 2.
    EXPECT_TRUE(VectorNear(child.Position(), {12, 0, 0}, 1e-5f));
    EXPECT_TRUE(VectorNear(child.Forward(), Vector3::Right(), 1e-5f));
    EXPECT_TRUE(VectorNear(child.LossyScale(), {2, 2, 2}, 1e-6f));
}

TEST_F(NodeTest, MovingAParentMovesItsChildren) {
    Node& parent = Make("parent", {});
    Node& child = Make("child", {{0, 0, 1}, {}}, &parent);
    // Reading the position before the parent moves matters: a world pose remembered from this call
    // would show up as stale in the checks below.
    EXPECT_TRUE(VectorNear(child.Position(), {0, 0, 1}, 1e-6f));
    parent.SetPosition({5, 0, 0});
    parent.SetRotation(Quaternion::Euler(0, 90, 0));
    // The offset (0, 0, 1) turned by 90 degrees about y is (1, 0, 0), and the parent's 5 makes it
    // 6.
    EXPECT_TRUE(VectorNear(child.Position(), {6, 0, 0}, 1e-5f));
    EXPECT_TRUE(VectorNear(child.Forward(), Vector3::Right(), 1e-5f));
}

TEST_F(NodeTest, ChildrenAreFoundByIndexNameAndPath) {
    Node& root = world.CreateNode("root");
    Node& a = world.CreateNode("a", &root);
    Node& b = world.CreateNode("b", &root);
    // A second child of the same name is allowed; Find by name returns whichever comes first among
    // the siblings.
    Node& a2 = world.CreateNode("a", &root);
    Node& deep = world.CreateNode("deep", &world.CreateNode("mid", &b));

    EXPECT_EQ(root.ChildCount(), 3);
    EXPECT_EQ(root.GetChild(0), &a);
    EXPECT_EQ(root.GetChild(2), &a2);
    // An index past the end or below zero gives null rather than an error.
    EXPECT_EQ(root.GetChild(3), nullptr);
    EXPECT_EQ(root.GetChild(-1), nullptr);
    EXPECT_EQ(root.Find("a"), &a);
    EXPECT_EQ(root.Find("b/mid/deep"), &deep);
    EXPECT_EQ(root.Find("b/missing/deep"), nullptr);
    // A bare name is matched against direct children only. Deeper nodes need the full path, and
    // one missing part makes the whole path fail.
    EXPECT_EQ(root.Find("deep"), nullptr);
    EXPECT_EQ(root.Find(""), nullptr);
    EXPECT_EQ(b.GetSiblingIndex(), 1);
    EXPECT_TRUE(deep.IsChildOf(root));
    EXPECT_FALSE(root.IsChildOf(deep));
    EXPECT_EQ(&deep.Root(), &root);

    a2.SetSiblingIndex(0);
    EXPECT_EQ(root.GetChild(0), &a2);
    EXPECT_EQ(root.GetChild(1), &a);
    // The same name now finds the other node, since the search follows sibling order and not
    // creation order.
    EXPECT_EQ(root.Find("a"), &a2);
}

TEST_F(NodeTest, TranslateMovesAlongOwnAxesIgnoringScale) {
    struct Case {
        std::string name;
        Space space;
        Vector3 expected;
    };
    const std::vector<Case> cases = {
        {"own axes", Space::Self, {1, 0, 0}},
        {"world axes", Space::World, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Scales of 2 and 3 are there to be ignored: the node must move by exactly one world unit,
        // not by 2 or 6.
        Node& parent = Make("parent", {{0, 0, 0}, {0, 0, 0}, {2, 2, 2}});
        Node& n = Make("n", {{0, 0, 0}, {0, 90, 0}, {3, 3, 3}}, &parent);
        n.Translate(Vector3::Forward(), c.space);
        EXPECT_TRUE(VectorNear(n.Position(), c.expected, 1e-5f));
    }
}

TEST_F(NodeTest, RotateTurnsAboutOwnOrWorldAxes) {
    Node& self = Make("self", {{}, {0, 90, 0}});
    // Self applies the new turn before the yaw the node already has, World after it, which is why
    // the same angles end in different directions.
    self.Rotate({90, 0, 0}, Space::Self);
    // Pitching about its own right axis (world back) after facing +x tips the forward down.
    EXPECT_TRUE(VectorNear(self.Forward(), Vector3::Down(), 1e-5f));

    Node& turnedInWorld = Make("world", {{}, {0, 90, 0}});
    turnedInWorld.Rotate({90, 0, 0}, Space::World);
    // Turning about world x leaves a forward of +x where it is.
    EXPECT_TRUE(VectorNear(turnedInWorld.Forward(), Vector3::Right(), 1e-5f));
}

TEST_F(NodeTest, LookAtPointsForwardAtTheTarget) {
    Node& n = Make("n", {{1, 0, 1}, {}});
    n.LookAt({1, 0, 5});
    EXPECT_TRUE(VectorNear(n.Forward(), Vector3::Forward(), 1e-5f));
    n.LookAt({4, 0, 1});
    EXPECT_TRUE(VectorNear(n.Forward(), Vector3::Right(), 1e-5f));
    EXPECT_TRUE(VectorNear(n.Up(), Vector3::Up(), 1e-5f));
    // The target is the node's own position, which gives no direction to face, so the earlier
    // facing has to stay.
    n.LookAt({1, 0, 1});
    EXPECT_TRUE(VectorNear(n.Forward(), Vector3::Right(), 1e-5f));
}

TEST_F(NodeTest, EulerAnglesReadBackInZeroTo360) {
    Node& n = Make("n", {});
    // Angles wrap into one turn: -10 reads back as 350 and 370 as 10.
    n.SetLocalEulerAngles({-10, 370, 0});
    EXPECT_TRUE(VectorNear(n.LocalEulerAngles(), {350, 10, 0}, 1e-3f));
    Node& child = Make("child", {{}, {0, 30, 0}}, &n);
    // World angles come from the combined rotation. Adding up the angles of parent and child would
    // be wrong once they turn about different axes.
    EXPECT_TRUE(VectorNear(child.EulerAngles(), (n.Rotation() * child.LocalRotation()).EulerAngles(), 1e-3f));
}

TEST_F(NodeTest, ActiveInHierarchyNeedsEveryAncestorActive) {
    Node& root = world.CreateNode("root");
    Node& mid = world.CreateNode("mid", &root);
    Node& leaf = world.CreateNode("leaf", &mid);
    // Switching the root off changes only its own flag; the nodes below keep theirs and merely
    // count as inactive.
    root.SetActive(false);
    EXPECT_FALSE(root.ActiveSelf());
    EXPECT_TRUE(mid.ActiveSelf());
    EXPECT_FALSE(mid.ActiveInHierarchy());
    EXPECT_FALSE(leaf.ActiveInHierarchy());

    // The flag is changed while the root is off and must be remembered: once the root is back, mid
    // becomes active again but leaf does not.
    leaf.SetActive(false);
    root.SetActive(true);
    EXPECT_TRUE(mid.ActiveInHierarchy());
    EXPECT_FALSE(leaf.ActiveInHierarchy());

    // Re-parenting under an inactive node deactivates the subtree at once.
    Node& off = world.CreateNode("off");
    off.SetActive(false);
    mid.SetParent(&off);
    EXPECT_FALSE(mid.ActiveInHierarchy());
    EXPECT_TRUE(mid.ActiveSelf());
}

} // namespace
} // namespace engine
