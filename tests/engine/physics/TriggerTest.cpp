#include "PhysicsFixture.h"

namespace engine::physics_test {
namespace {

using TriggerTest = PhysicsTest;

// A ball of radius 0.25 glides along +x at 2 m/s (0.04 per step) toward a static trigger box spanning x in
// [-0.5, 0.5]. The step that first sees the overlap is the one that starts with the ball's centre past -0.75; the
// callback runs after that step, so the ball's node is then between -0.71 and -0.67.
struct Glide {
    Node* ball;
    RigidBody* body;
    Recorder* ballLog;
    Recorder* zoneLog;
};

Glide MakeGlide(PhysicsTest& t, World& w, float startX = -2.0f) {
    Node& zone = w.CreateNode("Zone");
    auto& trigger = zone.AddComponent<BoxCollider>();
    trigger.SetIsTrigger(true);
    Node& ball = w.CreateNode("Ball");
    ball.SetPosition({startX, 0, 0});
    ball.AddComponent<SphereCollider>().SetRadius(0.25f);
    auto& body = ball.AddComponent<RigidBody>();
    body.SetUseGravity(false);
    body.SetVelocity({2, 0, 0});
    (void)t;
    return {&ball, &body, &ball.AddComponent<Recorder>(), &zone.AddComponent<Recorder>()};
}

TEST_F(TriggerTest, EnterIsReportedOnceToBothNodes) {
    Glide g = MakeGlide(*this, world());
    Step(100); // Through the zone and well out the other side.
    ASSERT_EQ(g.zoneLog->triggers.size(), 1u);
    ASSERT_EQ(g.ballLog->triggers.size(), 1u);
    EXPECT_EQ(g.zoneLog->triggers[0].other, "Ball");
    EXPECT_EQ(g.ballLog->triggers[0].other, "Zone");
}

TEST_F(TriggerTest, EnterComesWithTheFirstStepThatSeesTheShapesIntersect) {
    // Creeping at 0.1 m/s (2 mm a step) toward a trigger spanning x in [-0.5, 0.5]: points of shapes that are merely
    // near (Bullet keeps them within a few millimetres) would fire steps too early. The step that sees the overlap
    // starts with the leading face past -0.5; the callback runs after it, 2 mm on.
    struct Case {
        const char* name;
        bool sphere;
        float halfWidth;
    };
    for (const Case& c : {Case{"sphere", true, 0.25f}, Case{"box", false, 0.25f}, Case{"big box", false, 1.0f}}) {
        SCOPED_TRACE(c.name);
        testing::TestWorld local(testing::TestWorldOptions{.frameSeconds = kStep});
        World& w = local.world();
        Node& zone = w.CreateNode("Zone");
        zone.AddComponent<BoxCollider>().SetIsTrigger(true);
        Node& mover = w.CreateNode("Mover");
        const float touchX = -0.5f - c.halfWidth;
        mover.SetPosition({touchX - 0.031f, 0, 0});
        if (c.sphere)
            mover.AddComponent<SphereCollider>().SetRadius(c.halfWidth);
        else
            mover.AddComponent<BoxCollider>().SetSize(Vector3::One() * (2 * c.halfWidth));
        auto& body = mover.AddComponent<RigidBody>();
        body.SetUseGravity(false);
        body.SetVelocity({0.1f, 0, 0});
        Recorder& log = mover.AddComponent<Recorder>();
        local.Step(40);
        ASSERT_EQ(log.triggers.size(), 1u);
        EXPECT_GE(log.triggers[0].position.x, touchX + 0.002f - 2e-4f);
        EXPECT_LT(log.triggers[0].position.x, touchX + 0.004f + 2e-4f);
    }
}

TEST_F(TriggerTest, ReentryAfterLeavingReportsAgainButStayingInsideDoesNot) {
    Glide g = MakeGlide(*this, world());
    Step(25); // Enters at about step 33 of 0.04: not yet.
    EXPECT_TRUE(g.zoneLog->triggers.empty());
    Step(20); // Inside now, and staying inside for a while.
    g.body->SetVelocity({0.1f, 0, 0});
    Step(30);
    EXPECT_EQ(g.zoneLog->triggers.size(), 1u);
    g.body->SetVelocity({4, 0, 0});
    Step(30); // Out past x = 0.75.
    ASSERT_GT(g.ball->Position().x, 0.8f);
    g.body->SetVelocity({-4, 0, 0});
    Step(30); // Back in.
    EXPECT_EQ(g.zoneLog->triggers.size(), 2u);
    EXPECT_EQ(g.ballLog->triggers.size(), 2u);
}

TEST_F(TriggerTest, DisabledColliderReportsNothingAndCountsAsNewWhenEnabledInside) {
    Glide g = MakeGlide(*this, world());
    auto* sphere = g.ball->GetComponent<SphereCollider>();
    sphere->SetEnabled(false);
    Step(40); // Passes x = -0.75 while disabled.
    EXPECT_TRUE(g.zoneLog->triggers.empty());
    EXPECT_TRUE(g.ballLog->triggers.empty());
    g.body->SetVelocity({});
    sphere->SetEnabled(true);
    Step(2);
    EXPECT_EQ(g.zoneLog->triggers.size(), 1u);
    // Disabling the trigger itself silences it too.
    g.zoneLog->GetNode().GetComponent<BoxCollider>()->SetEnabled(false);
    g.body->SetVelocity({4, 0, 0});
    Step(30);
    g.body->SetVelocity({-4, 0, 0});
    Step(30);
    EXPECT_EQ(g.zoneLog->triggers.size(), 1u);
}

TEST_F(TriggerTest, DeactivatedNodeReportsNothing) {
    Glide g = MakeGlide(*this, world());
    g.ball->SetActive(false);
    Step(60);
    EXPECT_TRUE(g.zoneLog->triggers.empty());
}

// Which pairings of a trigger and another collider report, and to which nodes.
struct PairingCase {
    const char* name;
    std::function<void(PhysicsTest&, World&)> build;
    /// Node name → expected enter count, after 100 steps.
    std::vector<std::pair<std::string, int>> expected;
};

void PrintTo(const PairingCase& c, std::ostream* os) {
    *os << c.name;
}

void RunPairing(const PairingCase& c, PhysicsTest& t, World& w, testing::TestWorld& tw) {
    SCOPED_TRACE(c.name);
    c.build(t, w);
    tw.Step(100);
    for (const auto& [node, count] : c.expected) {
        Node* n = w.Find(node);
        ASSERT_NE(n, nullptr) << node;
        auto* log = n->GetComponent<Recorder>();
        ASSERT_NE(log, nullptr) << node;
        EXPECT_EQ(static_cast<int>(log->triggers.size()), count) << node;
    }
}

class TriggerPairingTest : public PhysicsTest, public ::testing::WithParamInterface<PairingCase> {};

TEST_P(TriggerPairingTest, ReportsToTheRightNodes) {
    RunPairing(GetParam(), *this, world(), tw);
}

Node& Named(World& w, const char* name, Vector3 p, Node* parent = nullptr) {
    Node& n = w.CreateNode(name, parent);
    n.SetLocalPosition(p);
    n.AddComponent<Recorder>();
    return n;
}

INSTANTIATE_TEST_SUITE_P(
    Pairings, TriggerPairingTest,
    ::testing::Values(
        // The trigger is a child collider of a moving dynamic body: the collider's node and the body's node hear it.
        PairingCase{"trigger on a child of a moving dynamic body",
                    [](PhysicsTest&, World& w) {
                        Node& rig = Named(w, "Rig", {-3, 0, 0});
                        auto& body = rig.AddComponent<RigidBody>();
                        body.SetUseGravity(false);
                        body.SetVelocity({3, 0, 0});
                        rig.AddComponent<SphereCollider>().SetRadius(0.2f);
                        Node& sensor = Named(w, "Sensor", {0, 0, 1}, &rig);
                        auto& s = sensor.AddComponent<BoxCollider>();
                        s.SetIsTrigger(true);
                        Node& post = Named(w, "Post", {0, 0, 1});
                        post.AddComponent<BoxCollider>().SetSize({0.2f, 0.2f, 0.2f});
                    },
                    {{"Sensor", 1}, {"Rig", 1}, {"Post", 1}}},
        // Moved by its node each frame: a kinematic body's trigger sweeps over a static item.
        PairingCase{"trigger of a kinematic body moved by MovePosition",
                    [](PhysicsTest&, World& w) {
                        Node& rig = Named(w, "Rig", {-3, 0, 0});
                        rig.AddComponent<RigidBody>().SetIsKinematic(true);
                        rig.AddComponent<SphereCollider>().SetIsTrigger(true);
                        struct Mover final : Component {
                            void FixedUpdate() override {
                                auto* b = GetComponent<RigidBody>();
                                b->MovePosition(b->Position() + Vector3{0.06f, 0, 0});
                            }
                        };
                        rig.AddComponent<Mover>();
                        Named(w, "Item", {0, 0, 0}).AddComponent<BoxCollider>().SetSize({0.1f, 0.1f, 0.1f});
                    },
                    {{"Rig", 1}, {"Item", 1}}},
        PairingCase{"two triggers, one on a body",
                    [](PhysicsTest&, World& w) {
                        Node& a = Named(w, "A", {-3, 0, 0});
                        auto& body = a.AddComponent<RigidBody>();
                        body.SetUseGravity(false);
                        body.SetVelocity({3, 0, 0});
                        a.AddComponent<SphereCollider>().SetIsTrigger(true);
                        Named(w, "B", {0, 0, 0}).AddComponent<BoxCollider>().SetIsTrigger(true);
                    },
                    {{"A", 1}, {"B", 1}}},
        // Neither has a body: static scenery never reports, nor does a body's trigger touching its own collider.
        PairingCase{"static trigger over static collider, body trigger over its own body",
                    [](PhysicsTest&, World& w) {
                        Named(w, "Zone", {0, 0, 0}).AddComponent<BoxCollider>().SetIsTrigger(true);
                        Named(w, "Wall", {0, 0, 0}).AddComponent<BoxCollider>();
                        Node& rig = Named(w, "Rig", {5, 0, 0});
                        rig.AddComponent<RigidBody>().SetUseGravity(false);
                        rig.AddComponent<BoxCollider>();
                        Named(w, "Sensor", {0, 0, 0}, &rig).AddComponent<SphereCollider>().SetIsTrigger(true);
                    },
                    {{"Zone", 0}, {"Wall", 0}, {"Rig", 0}, {"Sensor", 0}}}),
    [](const ::testing::TestParamInfo<PairingCase>& p) { return "Case" + std::to_string(p.index); });

TEST_F(TriggerTest, SleepingBodyInsideATriggerStaysInside) {
    Ground();
    Node& zone = MakeNode("Zone", {0, 0.9f, 0});
    AddBox(zone, {3, 2, 3}, true);
    Recorder& log = Record(zone);
    Node& box = DynamicBox("Box", {0, 0.3f, 0}, {0.5f, 0.5f, 0.5f});
    Step(250); // Lands, settles and falls asleep.
    EXPECT_TRUE(box.GetComponent<RigidBody>()->IsSleeping());
    EXPECT_EQ(log.TriggerCount("Box"), 1);
    EXPECT_EQ(log.TriggerCount("Ground"), 0); // The zone dips into the ground, but static against static is silent.
}

TEST_F(TriggerTest, HandlersMayDestroyCollidersAndLaterEventsNamingThemAreSkipped) {
    // A collector-like trigger removes the collider and body of items that enter, inside the callback; Item0 is kept,
    // and its own handler destroys Item1's collider before the collector hears of Item1.
    Node& collector = MakeNode("Collector", {0, 0, 0});
    AddBody(collector, true);
    AddSphere(collector, 1.0f, true);
    Recorder& collectorLog = Record(collector);
    collectorLog.onTrigger = [&](Collider& other) {
        Node& item = other.GetNode();
        if (item.Name() == "Item0")
            return;
        world().Destroy(other);
        if (auto* b = item.GetComponent<RigidBody>())
            world().Destroy(*b);
    };
    std::vector<Recorder*> itemLogs;
    for (int i = 0; i < 3; ++i) {
        Node& item = MakeNode("Item" + std::to_string(i), {0.5f * static_cast<float>(i - 1), 0.2f, 0});
        AddBox(item, {0.2f, 0.2f, 0.2f});
        AddBody(item, false, false);
        itemLogs.push_back(&Record(item));
    }
    itemLogs[0]->onTrigger = [this](Collider&) {
        if (auto* c = world().Find("Item1")->GetComponent<BoxCollider>())
            world().Destroy(*c);
    };
    const int collidersBefore = physics().ColliderCount();
    Step(1);
    EXPECT_EQ(collectorLog.TriggerCount("Item0"), 1);
    EXPECT_EQ(collectorLog.TriggerCount("Item1"), 0);
    EXPECT_EQ(collectorLog.TriggerCount("Item2"), 1);
    EXPECT_EQ(itemLogs[0]->triggers.size(), 1u);
    EXPECT_EQ(itemLogs[1]->triggers.size(), 0u);
    EXPECT_EQ(itemLogs[2]->triggers.size(), 0u); // Destroyed by the collector before its own turn.
    Step(5);
    EXPECT_EQ(collectorLog.triggers.size(), 2u);
    EXPECT_EQ(physics().ColliderCount(), collidersBefore - 2);
    EXPECT_EQ(physics().BodyCount(), 3);
}

} // namespace
} // namespace engine::physics_test
