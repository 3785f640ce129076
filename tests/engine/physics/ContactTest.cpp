#include "PhysicsFixture.h"

#include <cmath>

namespace engine::physics_test {
namespace {

using ContactTest = PhysicsTest;

TEST_F(ContactTest, LandingReportsOnceToBothNodesWithTheVelocityBeforeTheSolver) {
    Node& ground = Ground();
    Recorder& groundLog = Record(ground);
    Node& box = DynamicBox("Box", {0, 2, 0});
    Recorder& boxLog = Record(box);
    Step(200); // Lands after about 0.64 s, then rests.
    ASSERT_EQ(boxLog.collisions.size(), 1u);
    ASSERT_EQ(groundLog.collisions.size(), 1u);

    const float impactSpeed = std::sqrt(2.0f * 9.81f * 2.0f); // 6.26 m/s
    const Collision& seenByBox = boxLog.collisions[0];
    EXPECT_EQ(seenByBox.node.Get(), &ground);
    EXPECT_EQ(seenByBox.collider.Get(), ground.GetComponent<BoxCollider>());
    EXPECT_FALSE(seenByBox.rigidBody);
    // The other body's velocity minus this one's: the ground rises toward the box at the impact speed. After the
    // solver the box would be nearly at rest.
    EXPECT_NEAR(seenByBox.relativeVelocity.y, impactSpeed, 0.4f);
    EXPECT_NEAR(seenByBox.relativeVelocity.x, 0.0f, 1e-4f);
    ASSERT_FALSE(seenByBox.contacts.empty());
    for (const ContactPoint& p : seenByBox.contacts) {
        EXPECT_NEAR(p.point.y, 0.0f, 0.2f);
        EXPECT_LE(std::fabs(p.point.x), 0.5f + 1e-3f);
        EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f); // From the ground toward the box.
        EXPECT_EQ(p.thisCollider.Get(), box.GetComponent<BoxCollider>());
        EXPECT_EQ(p.otherCollider.Get(), ground.GetComponent<BoxCollider>());
    }

    const Collision& seenByGround = groundLog.collisions[0];
    EXPECT_EQ(seenByGround.node.Get(), &box);
    EXPECT_EQ(seenByGround.rigidBody.Get(), box.GetComponent<RigidBody>());
    EXPECT_NEAR(seenByGround.relativeVelocity.y, -impactSpeed, 0.4f);
    ASSERT_FALSE(seenByGround.contacts.empty());
    EXPECT_NEAR(seenByGround.contacts[0].normal.y, -1.0f, 1e-3f);
    EXPECT_EQ(seenByGround.contacts[0].otherCollider.Get(), box.GetComponent<BoxCollider>());
}

TEST_F(ContactTest, LiftedAndDroppedAgainIsANewContact) {
    Ground();
    Node& box = DynamicBox("Box", {0, 0.5f, 0});
    Recorder& log = Record(box);
    Step(150);
    ASSERT_EQ(log.collisions.size(), 1u);
    box.SetPosition(box.Position() + Vector3{0, 1, 0}); // Moved by code: teleported, then falls again.
    Step(100);
    EXPECT_EQ(log.collisions.size(), 2u);
    EXPECT_NEAR(box.Position().y, 0.5f, 0.02f);
}

// Resting contacts stay one contact, whatever the pair's algorithm does with its points each step.
TEST_F(ContactTest, RestingContactIsReportedOnlyOnce) {
    struct Case {
        const char* name;
        std::function<void(PhysicsTest&, World&)> build;
    };
    const Case cases[] = {
        {"box on box ground",
         [](PhysicsTest&, World& w) {
             Node& g = w.CreateNode("Base", nullptr);
             g.SetPosition({0, -0.5f, 0});
             g.AddComponent<BoxCollider>().SetSize({10, 1, 10});
         }},
        {"sphere on box ground",
         [](PhysicsTest&, World& w) {
             Node& g = w.CreateNode("Base", nullptr);
             g.SetPosition({0, -0.5f, 0});
             g.AddComponent<BoxCollider>().SetSize({10, 1, 10});
         }},
        {"sphere on a static sphere",
         [](PhysicsTest&, World& w) {
             Node& g = w.CreateNode("Base", nullptr);
             g.SetPosition({0, -1.0f, 0});
             g.AddComponent<SphereCollider>().SetRadius(1.0f);
         }},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TestWorld local(testing::TestWorldOptions{.frameSeconds = kStep});
        World& w = local.world();
        c.build(*this, w);
        Node& n = w.CreateNode("Dropped");
        n.SetPosition({0, 0.8f, 0});
        if (index++ == 0)
            n.AddComponent<BoxCollider>();
        else
            n.AddComponent<SphereCollider>();
        n.AddComponent<RigidBody>();
        Recorder& log = n.AddComponent<Recorder>();
        local.Step(250);
        EXPECT_EQ(log.CollisionCount("Base"), 1);
        EXPECT_EQ(log.collisions.size(), 1u);
    }
}

TEST_F(ContactTest, StaticAndKinematicPairsReportNothing) {
    Node& ground = Ground();
    Recorder& groundLog = Record(ground);
    Node& kin = MakeNode("Kinematic", {0, 0, 0}); // Half sunk into the ground.
    AddBox(kin, {1, 1, 1});
    AddBody(kin, true);
    Recorder& kinLog = Record(kin);
    Node& other = MakeNode("Other", {0.5f, 0, 0});
    AddBox(other, {1, 1, 1});
    AddBody(other, true);
    Step(20);
    EXPECT_TRUE(groundLog.collisions.empty());
    EXPECT_TRUE(kinLog.collisions.empty());
}

TEST_F(ContactTest, ChildColliderOfABodyIsNamedAndBothItsNodeAndTheBodysNodeHear) {
    Node& ground = Ground();
    Recorder& groundLog = Record(ground);
    Node& rig = MakeNode("Rig", {0, 2, 0});
    AddBody(rig);
    Recorder& rigLog = Record(rig);
    Node& left = MakeNode("Left", {-1, 0, 0}, &rig);
    AddBox(left, {0.5f, 0.5f, 0.5f});
    Recorder& leftLog = Record(left);
    Node& right = MakeNode("Right", {1, -0.5f, 0}, &rig); // Lower: lands first.
    AddBox(right, {0.5f, 0.5f, 0.5f});
    Recorder& rightLog = Record(right);
    Step(120);
    ASSERT_FALSE(rigLog.collisions.empty());
    ASSERT_FALSE(rightLog.collisions.empty());
    EXPECT_EQ(rigLog.collisionFrames[0], rightLog.collisionFrames[0]);
    ASSERT_FALSE(rigLog.collisions[0].contacts.empty());
    EXPECT_EQ(rigLog.collisions[0].contacts[0].thisCollider.Get(), right.GetComponent<BoxCollider>());
    for (const ContactPoint& p : rightLog.collisions[0].contacts)
        EXPECT_GT(p.point.x, 0.5f); // Under the right box.
    // The left box tips down later: its contact is its own. (The rig rocks as it settles, so the right box may touch
    // down again: every contact names the child that touched.)
    ASSERT_FALSE(leftLog.collisions.empty());
    EXPECT_GT(leftLog.collisionFrames[0], rightLog.collisionFrames[0]);
    EXPECT_EQ(rigLog.collisions.size(), leftLog.collisions.size() + rightLog.collisions.size());
    for (const Collision& c : leftLog.collisions)
        EXPECT_EQ(c.contacts[0].thisCollider.Get(), left.GetComponent<BoxCollider>());
    for (const Collision& c : rightLog.collisions)
        EXPECT_EQ(c.contacts[0].thisCollider.Get(), right.GetComponent<BoxCollider>());
    ASSERT_EQ(groundLog.collisions.size(), rigLog.collisions.size());
    EXPECT_EQ(groundLog.collisions[0].collider.Get(), right.GetComponent<BoxCollider>());
    EXPECT_EQ(groundLog.collisions[0].node.Get(), &right);
    EXPECT_EQ(groundLog.collisions[0].rigidBody.Get(), rig.GetComponent<RigidBody>());
}

TEST_F(ContactTest, HandlersMayDestroyNodesAndCollidersInsideTheCallback) {
    // Both boxes land in the same step. The ground hears first (created first) and destroys box A's node, so A hears
    // nothing; box B destroys its own collider in its handler and falls through afterwards.
    Node& ground = Ground();
    Node& a = DynamicBox("A", {-2, 1, 0});
    Node& b = DynamicBox("B", {2, 1, 0});
    std::vector<std::string> heard; // A's recorder is freed with its node, so the log lives here.
    Record(ground).onCollision = [&](const Collision& c) {
        heard.push_back("ground:" + c.node->Name());
        if (c.node->Name() == "A")
            world().Destroy(*c.node.Get());
    };
    Record(a).onCollision = [&](const Collision&) { heard.push_back("A"); };
    Record(b).onCollision = [&](const Collision&) {
        heard.push_back("B");
        world().Destroy(*b.GetComponent<BoxCollider>());
    };
    Step(60);
    EXPECT_EQ(heard, (std::vector<std::string>{"ground:A", "ground:B", "B"}));
    EXPECT_EQ(world().Find("A"), nullptr);
    EXPECT_EQ(physics().BodyCount(), 1);
    EXPECT_LT(b.Position().y, -1.0f); // A body without colliders falls freely.
}

TEST_F(ContactTest, CollidersAddedInsideACallbackJoinAfterTheDispatch) {
    Ground();
    Node& box = DynamicBox("Box", {0, 1, 0});
    Recorder& log = Record(box);
    Node* spawned = nullptr;
    log.onCollision = [&](const Collision&) {
        if (spawned)
            return;
        spawned = &MakeNode("Spawned", {0, 3, 0});
        AddBox(*spawned, {1, 1, 1});
        AddBody(*spawned);
    };
    Step(200);
    ASSERT_NE(spawned, nullptr);
    EXPECT_NEAR(spawned->Position().y, 1.5f, 0.05f); // Landed on the box.
    EXPECT_EQ(log.CollisionCount("Spawned"), 1);
}

} // namespace
} // namespace engine::physics_test
