/*
 * Checks that N_CoreController's Release switches the bodies of its whole group from kinematic to
 * simulated, so that the pieces fall. The group is the set of children of the controller's parent
 * node, and Release walks them in order at the moment it is called. The tests build such groups
 * from JSON, step one frame and then compare the pieces' bodies and heights before and after the
 * call.
 */
#include "progress/N_CoreController.h"

#include "TestWorld.h"
#include "engine/physics/RigidBody.h"
#include "progress/GameTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game {
namespace {

/// A group of kinematic pieces standing in the air; the controller sits on piece 2.
class N_CoreControllerTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterGameTypes(); }

    // Pieces are 0.5 wide and stand 1 apart, so they do not touch one another.
    static std::string Piece(int i, bool body = true) {
        std::string components = R"([{"type": "BoxCollider", "size": [0.5, 0.5, 0.5]})";
        if (body)
            components += R"(, {"type": "RigidBody", "isKinematic": true})";
        if (i == 2)
            components += R"(, {"type": "N_CoreController"})";
        return R"({"name": "Piece)" + std::to_string(i) + R"(", "position": [)" + std::to_string(i) +
               R"(, 5, 0], "components": )" + components + "]}";
    }
    // PieceNode and Body look pieces up by their place among the children, so piece i has to be at
    // index i of the list, and Core() needs piece 2 at index 2.
    void LoadGroup(const std::vector<std::string>& pieces) {
        std::string children;
        for (const auto& p : pieces)
            children += (children.empty() ? "" : ",") + p;
        tw.Load(R"({"nodes": [{"name": "Group", "children": [)" + children + "]}]}");
        tw.Step();
    }
    engine::Node& PieceNode(int i) { return *tw.world().Find("Group")->GetChild(i); }
    engine::RigidBody* Body(int i) { return PieceNode(i).GetComponent<engine::RigidBody>(); }
    N_CoreController& Core() { return *PieceNode(2).GetComponent<N_CoreController>(); }

    engine::testing::TestWorld tw;
};

TEST_F(N_CoreControllerTest, ReleaseLetsPhysicsMoveEveryPieceOfTheGroup) {
    LoadGroup({Piece(0), Piece(1), Piece(2), Piece(3), Piece(4)});
    tw.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(PieceNode(0).Position().y, 5.0f) << "held while kinematic";

    Core().Release();
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(Body(i)->IsKinematic()) << "piece " << i;
    tw.StepSeconds(0.5f);
    for (int i = 0; i < 5; ++i)
        EXPECT_LT(PieceNode(i).Position().y, 4.5f) << "piece " << i << " falls";

    // A second release must leave bodies that are already free as they are.
    Core().Release();
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(Body(i)->IsKinematic());
}

TEST_F(N_CoreControllerTest, APieceWithoutABodyStopsTheRelease) {
    LoadGroup({Piece(0), Piece(1, false), Piece(2), Piece(3)});
    // Release stops at the piece without a body instead of skipping it. Piece 0 comes earlier and
    // is freed, while 2 and 3 stay held, including the controller's own piece.
    Core().Release();
    EXPECT_FALSE(Body(0)->IsKinematic());
    EXPECT_TRUE(Body(2)->IsKinematic());
    EXPECT_TRUE(Body(3)->IsKinematic());
}

TEST_F(N_CoreControllerTest, PiecesAddedAfterTheFirstFrameAreReleasedToo) {
    LoadGroup({Piece(0), Piece(1), Piece(2)});
    engine::Node& late = tw.world().CreateNode("Late", tw.world().Find("Group"));
    late.AddComponent<engine::RigidBody>().SetIsKinematic(true);
    // The late piece did not exist when the controller started, so it is freed only because the
    // children are read at the call and not remembered from the first frame.
    Core().Release();
    EXPECT_FALSE(late.GetComponent<engine::RigidBody>()->IsKinematic());
}

// Without a parent there is no group to walk, so even the controller's own body stays kinematic.
TEST_F(N_CoreControllerTest, APieceWithoutAParentReleasesNothing) {
    tw.Load(R"({"nodes": [{"name": "Loose", "components": [{"type": "RigidBody", "isKinematic": true},
                                                          {"type": "N_CoreController"}]}]})");
    tw.Step();
    tw.world().Find("Loose")->GetComponent<N_CoreController>()->Release();
    EXPECT_TRUE(tw.world().Find("Loose")->GetComponent<engine::RigidBody>()->IsKinematic());
}

} // namespace
} // namespace game
