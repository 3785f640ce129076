/*
 * Pins down when a component's callbacks run and in what order, by letting recording components
 * write "label:Callback" entries to a shared log and comparing that log after creation,
 * activation, reparenting, destruction and world steps. The fixture's Frame steps the world and
 * returns just the new entries, while the log itself keeps growing until a test clears it. Further
 * tests count fixed steps per frame, check the clock and cover lookups by name, tag and component
 * type. Destruction has two stages throughout: callbacks and lookups stop at once, but the objects
 * stay readable until the frame ends.
 */
#include "common/RecordingComponent.h"
#include "engine/scene/Component.h"
#include "engine/scene/World.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

using testing::CallLog;
using ::testing::ElementsAre;
using testing::EntriesOf;
using ::testing::IsEmpty;
using testing::RecordingComponent;

/// One fixed step per frame by default, so that the recorded sequences stay short.
constexpr float kFrame = 0.02f;

class LifecycleTest : public ::testing::Test {
protected:
    RecordingComponent& Add(Node& node, const std::string& label) {
        return node.AddComponent<RecordingComponent>(log, label);
    }
    /// Steps one frame and returns what it recorded.
    std::vector<std::string> Frame(float seconds = kFrame) {
        // The size before the step marks where this frame's entries begin; the result is a copy of
        // the tail, so clearing the log later does not affect it.
        const size_t before = log.size();
        world.Step(seconds);
        return {log.begin() + static_cast<long>(before), log.end()};
    }

    CallLog log; // Before the world: its teardown still records OnDisable and OnDestroy.
    World world;
};

TEST_F(LifecycleTest, CreationOnAnActiveNodeAwakensAtOnceAndStartsBeforeTheFirstUpdate) {
    Node& n = world.CreateNode("n");
    Add(n, "a");
    EXPECT_THAT(log, ElementsAre("a:Awake", "a:OnEnable"));
    EXPECT_THAT(Frame(), ElementsAre("a:Start", "a:FixedUpdate", "a:Update", "a:OnRenderObject"));
    // Start is missing here because it runs once in a component's life, ahead of its first fixed
    // step.
    EXPECT_THAT(Frame(), ElementsAre("a:FixedUpdate", "a:Update", "a:OnRenderObject"));
}

TEST_F(LifecycleTest, EachStepRunsForEveryComponentBeforeTheNextStep) {
    Add(world.CreateNode("first"), "a");
    Add(world.CreateNode("second"), "b");
    log.clear();
    EXPECT_THAT(Frame(), ElementsAre("a:Start", "b:Start", "a:FixedUpdate", "b:FixedUpdate", "a:Update", "b:Update",
                                     "a:OnRenderObject", "b:OnRenderObject"));
}

TEST_F(LifecycleTest, AnInactiveNodeAwakensItsComponentsAtFirstActivation) {
    Node& parent = world.CreateNode("parent");
    parent.SetActive(false);
    Node& n = world.CreateNode("n", &parent);
    Node& hidden = world.CreateNode("hidden", &parent);
    // This node is switched off by itself as well as through its parent, so activating the parent
    // alone must not wake its component.
    hidden.SetActive(false);
    Add(n, "a");
    Add(hidden, "h");
    EXPECT_THAT(log, IsEmpty());
    EXPECT_THAT(Frame(), IsEmpty());

    parent.SetActive(true);
    EXPECT_THAT(log, ElementsAre("a:Awake", "a:OnEnable"));
    EXPECT_THAT(Frame(), ElementsAre("a:Start", "a:FixedUpdate", "a:Update", "a:OnRenderObject"));

    parent.SetActive(false);
    // EntriesOf filters the log by label and strips it, hence the bare callback name.
    EXPECT_THAT(EntriesOf(log, "a").back(), "OnDisable");
    EXPECT_THAT(Frame(), IsEmpty());

    // Coming back enables again, but creation and set-up happened once.
    log.clear();
    parent.SetActive(true);
    EXPECT_THAT(log, ElementsAre("a:OnEnable"));
    EXPECT_THAT(Frame(), ElementsAre("a:FixedUpdate", "a:Update", "a:OnRenderObject"));
    EXPECT_THAT(EntriesOf(log, "h"), IsEmpty());
}

TEST_F(LifecycleTest, ReparentingAcrossAnInactiveNodeDisablesAndEnables) {
    Node& off = world.CreateNode("off");
    off.SetActive(false);
    Node& on = world.CreateNode("on");
    Node& mover = world.CreateNode("mover", &on);
    Node& sleeper = world.CreateNode("sleeper", &off);
    Add(mover, "m");
    Add(sleeper, "s");
    log.clear();
    // The move changes no active flag on the node itself; its component is disabled because it now
    // has an inactive ancestor.
    mover.SetParent(&off);
    EXPECT_THAT(log, ElementsAre("m:OnDisable"));
    mover.SetParent(&on);
    // The sleeper was created under an inactive node: moving it out is its first activation.
    sleeper.SetParent(&on, false);
    // The mover was awake before, so it is only enabled again, while the sleeper gets its Awake
    // first.
    EXPECT_THAT(log, ElementsAre("m:OnDisable", "m:OnEnable", "s:Awake", "s:OnEnable"));
}

TEST_F(LifecycleTest, ADisabledComponentIsAwakeButWaitsForEnableBeforeItStarts) {
    Node& n = world.CreateNode("n");
    // The bracket holds back Awake and OnEnable until the component has been disabled. Without it,
    // adding the component to an active node would enable it at once and the log would already
    // hold an OnEnable.
    world.BeginConstruction();
    RecordingComponent& a = Add(n, "a");
    a.SetEnabled(false);
    world.EndConstruction();
    EXPECT_THAT(log, ElementsAre("a:Awake"));
    EXPECT_THAT(Frame(), IsEmpty());
    EXPECT_FALSE(a.IsActiveAndEnabled());

    a.SetEnabled(true);
    EXPECT_THAT(log, ElementsAre("a:Awake", "a:OnEnable"));
    EXPECT_THAT(Frame(), ElementsAre("a:Start", "a:FixedUpdate", "a:Update", "a:OnRenderObject"));

    a.SetEnabled(false);
    EXPECT_EQ(log.back(), "a:OnDisable");
    EXPECT_THAT(Frame(), IsEmpty());
    a.SetEnabled(true);
    // Enabling a second time brings no second Start.
    EXPECT_THAT(Frame(), ElementsAre("a:FixedUpdate", "a:Update", "a:OnRenderObject"));
}

TEST_F(LifecycleTest, AComponentCreatedDuringUpdateStartsNextFrameBeforeItsFirstUpdate) {
    Node& n = world.CreateNode("n");
    RecordingComponent& a = Add(n, "a");
    a.onUpdate = [this](RecordingComponent& self) {
        // The check on the counter limits the spawning to the first update; otherwise each frame
        // would add another node.
        if (self.updates == 1)
            Add(world.CreateNode("spawned"), "b");
    };
    log.clear();
    // The new component is awake and enabled within this frame but gets no OnRenderObject yet,
    // since its Start is still to come in the next one.
    EXPECT_THAT(Frame(),
                ElementsAre("a:Start", "a:FixedUpdate", "a:Update", "b:Awake", "b:OnEnable", "a:OnRenderObject"));
    EXPECT_THAT(Frame(), ElementsAre("b:Start", "a:FixedUpdate", "b:FixedUpdate", "a:Update", "b:Update",
                                     "a:OnRenderObject", "b:OnRenderObject"));
}

TEST_F(LifecycleTest, ConstructionDefersCreationHandlersUntilItsOutermostEnd) {
    // Opened twice to show that brackets nest: the first EndConstruction below leaves the log
    // empty and only the second one runs the handlers.
    world.BeginConstruction();
    world.BeginConstruction();
    Node& first = world.CreateNode("first");
    RecordingComponent& a = Add(first, "a");
    // a's creation handler can already see b: everything built inside the bracket is bound when handlers run.
    bool sawB = false;
    // Can be set after the component was added only because its Awake is still being held back.
    a.onAwake = [&](RecordingComponent&) { sawB = world.Find("second") != nullptr; };
    Add(world.CreateNode("second"), "b");
    Node& later = world.CreateNode("later");
    Add(later, "c");
    // Inactive by the time the bracket closes, so its component waits for the first activation
    // like any other on an inactive node.
    later.SetActive(false);
    RecordingComponent& doomed = Add(world.CreateNode("doomed"), "d");
    // Destroyed before it ever awoke, so it records nothing at all, not even OnDestroy.
    world.Destroy(doomed);
    world.EndConstruction();
    EXPECT_THAT(log, IsEmpty());

    world.EndConstruction();
    EXPECT_THAT(log, ElementsAre("a:Awake", "a:OnEnable", "b:Awake", "b:OnEnable"));
    EXPECT_TRUE(sawB);

    later.SetActive(true);
    EXPECT_THAT(EntriesOf(log, "c"), ElementsAre("Awake", "OnEnable"));
    EXPECT_THAT(EntriesOf(log, "d"), IsEmpty());
}

struct FixedCase {
    std::string name;
    float frameSeconds;
    float timeScale;
    std::vector<int> stepsPerFrame;
};

TEST(WorldFixedSteps, RunWhileTheScaledTimeCoversTheFixedStep) {
    // Scaled frame time adds up, and a step of 0.02 s runs for as long as the sum covers it.
    // Frames of 0.05 s give 2 steps with 0.01 left, then 0.06 gives 3 with nothing left. A 0.5 s
    // frame is clamped to 0.3333 s, which gives 16 steps with 0.0133 left, and then 0.3467 gives
    // 17.
    const std::vector<FixedCase> cases = {
        {"0.05 s frames alternate 2 and 3", 0.05f, 1.0f, {2, 3, 2, 3, 2, 3}},
        {"frames of one step", 0.02f, 1.0f, {1, 1, 1, 1}},
        {"half-step frames", 0.01f, 1.0f, {0, 1, 0, 1}},
        {"long frames clamp to a third of a second", 0.5f, 1.0f, {16, 17}},
        {"time scale 0 stops fixed steps", 0.05f, 0.0f, {0, 0, 0, 0}},
        {"half time scale", 0.04f, 0.5f, {1, 1, 1}},
        {"zero frames", 0.0f, 1.0f, {0, 0}},
        {"negative frames count as zero", -0.05f, 1.0f, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CallLog log;
        // A fresh world per case keeps leftover time from one case out of the next. The log stands
        // before it because teardown still writes there.
        World world;
        world.GetTime().timeScale = c.timeScale;
        auto& rec = world.CreateNode("n").AddComponent<RecordingComponent>(log);
        float deltaInStep = -1.0f;
        bool flaggedInStep = false;
        rec.onFixedUpdate = [&](RecordingComponent& self) {
            deltaInStep = self.GetWorld().GetTime().deltaTime;
            flaggedInStep = self.GetWorld().GetTime().inFixedTimeStep;
        };
        std::vector<int> counts;
        for (size_t f = 0; f < c.stepsPerFrame.size(); ++f) {
            const int before = rec.fixedUpdates;
            world.Step(c.frameSeconds);
            counts.push_back(rec.fixedUpdates - before);
            // Update runs once per frame however many fixed steps there were, including none.
            EXPECT_EQ(rec.updates, static_cast<int>(f) + 1);
        }
        EXPECT_EQ(counts, c.stepsPerFrame);
        // Cases without a fixed step never run the callback, so the placeholder values would fail
        // these checks.
        if (rec.fixedUpdates > 0) {
            // Inside a fixed step deltaTime is the step's own length, not the frame's 0.05 or 0.5
            // s.
            EXPECT_FLOAT_EQ(deltaInStep, 0.02f);
            EXPECT_TRUE(flaggedInStep);
        }
        EXPECT_FALSE(world.GetTime().inFixedTimeStep);
    }
}

TEST(WorldTime, ClampsTheFrameAndScalesDeltaTime) {
    CallLog log;
    World world;
    auto& rec = world.CreateNode("n").AddComponent<RecordingComponent>(log);
    float seenDelta = -1.0f;
    rec.onUpdate = [&](RecordingComponent& self) { seenDelta = self.GetWorld().GetTime().deltaTime; };

    world.Step(1.0f);
    EXPECT_FLOAT_EQ(seenDelta, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(world.GetTime().unscaledDeltaTime, 1.0f / 3.0f);

    // Update still runs at time scale zero, but sees a delta of 0. Scaled time therefore stays at
    // 1/3 while unscaled and realtime move on by 0.1.
    world.GetTime().timeScale = 0.0f;
    world.Step(0.1f);
    EXPECT_FLOAT_EQ(seenDelta, 0.0f);
    EXPECT_FLOAT_EQ(world.GetTime().unscaledDeltaTime, 0.1f);
    EXPECT_NEAR(world.GetTime().time, 1.0 / 3.0, 1e-6);
    EXPECT_NEAR(world.GetTime().unscaledTime, 1.0 / 3.0 + 0.1, 1e-6);
    EXPECT_NEAR(world.GetTime().RealtimeSinceStartup(), 1.0 / 3.0 + 0.1, 1e-6);
    EXPECT_EQ(world.GetTime().frameCount, 2);
}

TEST_F(LifecycleTest, ADestroyedComponentGetsNoFurtherCallbacksAndItsHandleEmptiesAtFrameEnd) {
    Node& n = world.CreateNode("n");
    RecordingComponent& a = Add(n, "a");
    RecordingComponent& b = Add(n, "b");
    const Handle<RecordingComponent> hb(b);
    bool readableDuringFrame = false;
    a.onUpdate = [&](RecordingComponent&) {
        // In the second frame b has already had its fixed step but not its Update, because a comes
        // first; destroying it here must suppress that Update.
        if (a.updates == 2) {
            world.Destroy(b);
            // Alive turns false as soon as the component is destroyed, while Get still returns it
            // until the frame ends, as the render callback below verifies.
            EXPECT_FALSE(hb.Alive());
            EXPECT_EQ(n.GetComponent<RecordingComponent>(), &a);
        }
    };
    a.onRenderObject = [&](RecordingComponent&) {
        if (a.renders == 2)
            readableDuringFrame = hb.Get() == &b && hb->IsDestroyed();
    };
    Frame();
    log.clear();
    EXPECT_THAT(Frame(), ElementsAre("a:FixedUpdate", "b:FixedUpdate", "a:Update", "b:OnDisable", "b:OnDestroy",
                                     "a:OnRenderObject"));
    EXPECT_TRUE(readableDuringFrame);
    EXPECT_EQ(hb.Get(), nullptr);
    EXPECT_FALSE(hb);
    EXPECT_EQ(n.Components().size(), 1u);
    Frame();
    Frame();
    EXPECT_THAT(EntriesOf(log, "b"), ElementsAre("FixedUpdate", "OnDisable", "OnDestroy"));
    EXPECT_EQ(world.LiveComponentCount(), 1);
}

TEST_F(LifecycleTest, DestroyingInAFixedStepSkipsTheRestOfTheFrame) {
    RecordingComponent& a = Add(world.CreateNode("n"), "a");
    a.onFixedUpdate = [&](RecordingComponent& self) { world.Destroy(self); };
    log.clear();
    // A 0.05 s frame has two fixed steps; the second one and the frame step skip the destroyed component.
    EXPECT_THAT(Frame(0.05f), ElementsAre("a:Start", "a:FixedUpdate", "a:OnDisable", "a:OnDestroy"));
    EXPECT_THAT(Frame(0.05f), IsEmpty());
}

TEST_F(LifecycleTest, DestroyingANodeTakesItsSubtreeAtFrameEnd) {
    Node& root = world.CreateNode("root");
    Node& doomed = world.CreateNode("doomed", &root);
    doomed.SetTag("Target");
    Node& child = world.CreateNode("child", &doomed);
    Node& sleeping = world.CreateNode("sleeping", &doomed);
    sleeping.SetActive(false);
    Add(doomed, "d");
    Add(child, "c");
    Add(sleeping, "s");
    const Handle<Node> hDoomed(doomed), hChild(child);
    Frame();
    log.clear();

    world.Destroy(doomed);
    // Parents are notified before their children. The component on the sleeping node never awoke,
    // so it is destroyed without a callback.
    EXPECT_THAT(log, ElementsAre("d:OnDisable", "d:OnDestroy", "c:OnDisable", "c:OnDestroy"));
    EXPECT_FALSE(hDoomed.Alive());
    EXPECT_FALSE(hChild.Alive());
    // A handle tests true while its object can still be read, even though Alive is already false;
    // after the frame both are false.
    EXPECT_TRUE(hChild);
    EXPECT_EQ(world.FindWithTag("Target"), nullptr);
    EXPECT_EQ(world.Find("child"), nullptr);
    EXPECT_EQ(root.Find("doomed"), nullptr);
    EXPECT_EQ(root.ChildCount(), 1) << "still a child until the frame ends";

    log.clear();
    world.Destroy(doomed);
    EXPECT_THAT(log, IsEmpty()) << "destroying twice notifies once";
    EXPECT_THAT(Frame(), IsEmpty());
    EXPECT_EQ(root.ChildCount(), 0);
    EXPECT_FALSE(hDoomed);
    EXPECT_FALSE(hChild);
    EXPECT_EQ(world.LiveComponentCount(), 0);
}

TEST_F(LifecycleTest, DestroyingAChildAndItsParentInOneFrameIsSafe) {
    Node& parent = world.CreateNode("parent");
    Node& child = world.CreateNode("child", &parent);
    Add(child, "c");
    const Handle<Node> hParent(parent), hChild(child);
    world.Destroy(child);
    // The child is already marked when its parent's subtree is taken, so the clean-up at the
    // frame's end meets it by two routes and must remove it once.
    world.Destroy(parent);
    Frame();
    EXPECT_FALSE(hParent);
    EXPECT_FALSE(hChild);
    EXPECT_TRUE(world.Roots().empty());
}

// A node marked for destruction is still readable, so code may still add to it in that frame; whatever it adds
// goes with it at the frame's end and never runs.
TEST_F(LifecycleTest, WhatJoinsADoomedNodeIsDoomedWithIt) {
    Node& doomed = world.CreateNode("doomed");
    Node& elsewhere = world.CreateNode("elsewhere");
    Node& moved = world.CreateNode("moved", &elsewhere);
    Add(moved, "moved");
    // Lets the component that is moved later go through its start-up, so that its end is recorded,
    // unlike that of components added to the doomed node.
    Frame();
    world.Destroy(doomed);
    log.clear();

    const Handle<RecordingComponent> added(Add(doomed, "added"));
    Node& child = world.CreateNode("child", &doomed);
    const Handle<RecordingComponent> grandchild(Add(child, "grandchild"));
    // Moving a live node under a doomed one destroys it on the spot, with OnDisable and OnDestroy.
    // The components created there never awoke and stay silent.
    moved.SetParent(&doomed);
    EXPECT_FALSE(added.Alive());
    EXPECT_FALSE(grandchild.Alive());
    EXPECT_TRUE(child.IsDestroyed());
    EXPECT_TRUE(moved.IsDestroyed());
    EXPECT_EQ(world.Find("child"), nullptr);
    EXPECT_THAT(log, ElementsAre("moved:OnDisable", "moved:OnDestroy"));

    EXPECT_THAT(Frame(), IsEmpty());
    EXPECT_FALSE(added);
    EXPECT_FALSE(grandchild);
    EXPECT_THAT(Frame(), IsEmpty());
    EXPECT_EQ(world.LiveComponentCount(), 0);
    EXPECT_EQ(world.Roots().size(), 1u);
}

TEST(WorldFind, FindsLiveActiveNodesInHierarchyOrder) {
    World world;
    Node& a = world.CreateNode("a");
    Node& a1 = world.CreateNode("item", &a);
    Node& a2 = world.CreateNode("item", &a);
    Node& b = world.CreateNode("b");
    Node& b1 = world.CreateNode("item", &b);
    Node& off = world.CreateNode("off", &b);
    Node& underOff = world.CreateNode("under", &off);
    for (Node* n : {&a1, &a2, &b1, &underOff})
        n->SetTag("Pickup");
    off.SetActive(false);

    EXPECT_EQ(world.Find("item"), &a1);
    // A slash makes the name a path, which picks the item under b although two nodes of that name
    // come earlier in the hierarchy.
    EXPECT_EQ(world.Find("b/item"), &b1);
    EXPECT_EQ(world.Find("a/missing"), nullptr);
    EXPECT_EQ(world.Find("under"), nullptr);
    // Spelling out the full path does not help: one inactive ancestor hides the node until it is
    // switched on again below.
    EXPECT_EQ(world.Find("b/off/under"), nullptr);
    EXPECT_EQ(world.FindWithTag("Pickup"), &a1);
    EXPECT_THAT(world.FindNodesWithTag("Pickup"), ElementsAre(&a1, &a2, &b1));
    EXPECT_EQ(world.FindWithTag("Nothing"), nullptr);
    EXPECT_EQ(a1.Tag(), "Pickup");
    EXPECT_EQ(b.Tag(), "Untagged");

    world.Destroy(a1);
    // The destroyed node drops out of lookups without a step in between, and the next match in
    // hierarchy order takes its place.
    EXPECT_EQ(world.FindWithTag("Pickup"), &a2);
    EXPECT_EQ(world.Find("item"), &a2);
    off.SetActive(true);
    EXPECT_EQ(world.Find("b/off/under"), &underOff);
    EXPECT_THAT(world.FindNodesWithTag("Pickup"), ElementsAre(&a2, &b1, &underOff));
}

TEST(WorldFind, FindComponentsSkipsInactiveAndDestroyedOnes) {
    CallLog log;
    World world;
    auto& first = world.CreateNode("first").AddComponent<RecordingComponent>(log, "1");
    Node& off = world.CreateNode("off");
    // Added while the node is still active, so the component has been enabled once; the search
    // must go by its present state.
    off.AddComponent<RecordingComponent>(log, "2");
    off.SetActive(false);
    auto& third = world.CreateNode("third").AddComponent<RecordingComponent>(log, "3");
    auto& fourth = world.CreateNode("fourth").AddComponent<RecordingComponent>(log, "4");
    world.Destroy(fourth);
    EXPECT_THAT(world.FindComponents<RecordingComponent>(), ElementsAre(&first, &third));
}

} // namespace
} // namespace engine
