#include "SlicingScene.h"
#include "engine/scene/TypeRegistry.h"

#include <gtest/gtest.h>

namespace slicing {
namespace {

using engine::Node;
using engine::Plane;
using engine::Vector3;

class CubeBehaviorTest : public testing::SlicingTest {
protected:
    /// Cuts across the object's own x axis (or another axis), a little off its centre.
    void Cut(Node& node, Vector3 normal = {1, 0, 0}) {
        Splitter(node).Split(Plane(normal, node.Position() + normal * 0.1f));
    }
};

TEST_F(CubeBehaviorTest, TheFirstSplitMakesOneGroupThatLaterSplitsJoin) {
    Node& cube = LoadObject("Cube", "builtin:cube", "", R"("position": [2, 1, 0])");
    tw.Step();
    Cut(cube);
    auto groups = Groups();
    ASSERT_EQ(groups.size(), 1u);
    Node& group = *groups[0];
    EXPECT_EQ(group.Parent(), nullptr);
    EXPECT_EQ(group.Position(), Vector3(0, 0, 0));
    EXPECT_EQ(group.LossyScale(), Vector3(1, 1, 1));
    ASSERT_EQ(group.ChildCount(), 2);
    // The pieces keep their world pose under the group and name it as theirs.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(group.GetChild(i)->Position(), Vector3(2, 1, 0));
        EXPECT_EQ(group.GetChild(i)->GetComponent<CubeBehavior>()->pieceParent.Get(), &group);
    }
    tw.Step();

    Cut(*group.GetChild(0), {0, 1, 0});
    tw.Step();
    EXPECT_EQ(Groups().size(), 1u);
    EXPECT_EQ(group.ChildCount(), 3);
}

TEST_F(CubeBehaviorTest, AGroupFromLevelDataIsJoinedAtTheFirstSplit) {
    tw.Load(R"({"nodes": [{"name": "Shelf", "position": [0, 3, 0], "rotation": [0, 45, 0]},)"
            R"( {"name": "Cube", "position": [1, 0, 0], "components": )" +
            testing::SplittableComponents("builtin:cube", "", R"("pieceParent": "Shelf")") + "}]}");
    Node& shelf = tw.Get("Shelf");
    Node& cube = tw.Get("Cube");
    tw.Step();
    Cut(cube);
    // No group is made: the level data named one, even without a CubeParentBehavior on it.
    EXPECT_TRUE(Groups().empty());
    ASSERT_EQ(shelf.ChildCount(), 2);
    EXPECT_EQ(shelf.GetChild(0)->Position(), Vector3(1, 0, 0));
    EXPECT_EQ(shelf.GetChild(1)->Rotation(), engine::Quaternion::Identity());
}

TEST_F(CubeBehaviorTest, AnObjectWhoseGroupWasDestroyedGetsAFreshOne) {
    tw.Load(R"({"nodes": [{"name": "Old"}, {"name": "Cube", "components": )" +
            testing::SplittableComponents("builtin:cube", "", R"("pieceParent": "Old")") + "}]}");
    Node& cube = tw.Get("Cube");
    tw.Step();
    tw.world().Destroy(tw.Get("Old"));
    // Still readable this frame, but destroyed: the split makes a new group at once.
    Cut(cube);
    const auto groups = Groups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0]->ChildCount(), 2);
    EXPECT_EQ(groups[0]->Name(), "New Node");
    tw.Step();
    EXPECT_EQ(tw.world().Find("Old"), nullptr);
    EXPECT_EQ(groups[0]->ChildCount(), 2);
}

TEST_F(CubeBehaviorTest, AttachingAgainChangesNothing) {
    tw.Load(R"({"nodes": [{"name": "Group", "children": [{"name": "First"}]}, {"name": "Cube",)"
            R"( "position": [0, 2, 0], "components": )" +
            testing::SplittableComponents("builtin:cube", "", R"("pieceParent": "Group")") + "}]}");
    Node& group = tw.Get("Group");
    auto* behaviour = tw.Get("Cube").GetComponent<CubeBehavior>();
    behaviour->AttachToParent();
    Node& last = *group.GetChild(1);
    EXPECT_EQ(last.Name(), "Cube");
    // Move the first child behind it; attaching again must not move the cube back to the end.
    group.GetChild(0)->SetSiblingIndex(1);
    behaviour->AttachToParent();
    EXPECT_EQ(group.GetChild(0)->Name(), "Cube");
    EXPECT_EQ(group.ChildCount(), 2);
    EXPECT_EQ(last.Position(), Vector3(0, 2, 0));
}

TEST_F(CubeBehaviorTest, CopiesShareTheGroupNode) {
    tw.Load(R"({"nodes": [{"name": "Group"}, {"name": "Cube", "components": )" +
            testing::SplittableComponents("builtin:cube", "", R"("pieceParent": "Group")") + "}]}");
    Node& copy = engine::Instantiate(tw.Get("Cube"));
    EXPECT_EQ(copy.GetComponent<CubeBehavior>()->pieceParent.Get(), &tw.Get("Group"));
}

} // namespace
} // namespace slicing
