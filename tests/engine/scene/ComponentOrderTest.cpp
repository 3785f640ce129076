// The orders the world reports components in, wherever a caller can see them: lookups in hierarchy order, frame
// steps in creation order, and the base-class lookups by type.

#include "common/RecordingComponent.h"
#include "engine/canvas/Canvas.h"
#include "engine/render/Camera.h"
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
using ::testing::IsEmpty;
using testing::RecordingComponent;

// Carries nothing of its own. It is the shared base that lets a lookup for Shape match both Box
// and Ball, while a lookup for either of those matches only its own type.
class Shape : public Component {};
class Box final : public Shape {};
class Ball final : public Shape {};
/// A frame step only one level down: the world must still call it.
class BaseWithUpdate : public Component {
public:
    // The count is the only trace this step leaves, because unlike the recording components it
    // writes to no log.
    void Update() override { ++updates; }
    int updates = 0;
};
// Declares no Update, so the override sits one class up; a world that checked only the most
// derived class for a step would leave the count at zero.
class DerivedWithoutOwnUpdate final : public BaseWithUpdate {};
// Overrides no callback. It serves as a component without any frame step, and as a type that
// lookups must not confuse with a Shape.
class Silent final : public Component {};

// Expected order is depth first: a node's own components as they were added, then those of its
// children, then the next root. The components are created as onB, onA, deep, second, so a list in
// creation order would fail the first check.
TEST(ComponentOrder, LookupsFollowTheHierarchyNotTheCreationOrder) {
    World world;
    Node& a = world.CreateNode("a");
    Node& b = world.CreateNode("b");
    auto& onB = b.AddComponent<Box>();
    auto& onA = a.AddComponent<Box>();
    Node& underA = world.CreateNode("underA", &a);
    auto& deep = underA.AddComponent<Ball>();
    auto& second = a.AddComponent<Ball>();
    EXPECT_THAT(world.FindComponents<Shape>(), ElementsAre(&onA, &second, &deep, &onB));
    EXPECT_THAT(world.FindComponents<Box>(), ElementsAre(&onA, &onB));

    // Roots are ordered too: with b moved to the front its Box leads, and everything under a
    // follows unchanged.
    b.SetSiblingIndex(0);
    EXPECT_THAT(world.FindComponents<Shape>(), ElementsAre(&onB, &onA, &second, &deep));
    // A component travels with its node, so deep now comes straight after onB, ahead of all that a
    // holds.
    underA.SetParent(&b);
    EXPECT_THAT(world.FindComponents<Shape>(), ElementsAre(&onB, &deep, &onA, &second));
    // Without a parent the node joins the end of the roots, giving b, a, underA; deep therefore
    // falls behind second again.
    underA.SetParent(nullptr);
    EXPECT_THAT(world.FindComponents<Ball>(), ElementsAre(&second, &deep));

    // Inactive nodes drop out of the lookup. Only a's own two components vanish, since underA is a
    // root by now and deep stays listed.
    a.SetActive(false);
    EXPECT_THAT(world.FindComponents<Shape>(), ElementsAre(&onB, &deep));
    a.SetActive(true);
    // Destroy hides the component at once, before any Step. The Step that then frees it must leave
    // the order of the others alone, hence the same expectation on both sides.
    world.Destroy(onA);
    EXPECT_THAT(world.FindComponents<Shape>(), ElementsAre(&onB, &second, &deep));
    world.Step(0.02f);
    EXPECT_THAT(world.FindComponents<Shape>(), ElementsAre(&onB, &second, &deep));
    EXPECT_THAT(world.FindComponents<Silent>(), IsEmpty());
}

TEST(ComponentOrder, NodeLookupsAnswerForBaseClassesAndSkipDestroyedOnes) {
    World world;
    Node& parent = world.CreateNode("parent");
    Node& n = world.CreateNode("n", &parent);
    auto& ball = n.AddComponent<Ball>();
    auto& box = n.AddComponent<Box>();
    auto& silent = parent.AddComponent<Silent>();
    // Both types match Shape, and the one added first wins. Asking for Component gives the same
    // answer, because every component matches it.
    EXPECT_EQ(n.GetComponent<Shape>(), &ball);
    EXPECT_EQ(n.GetComponent<Component>(), &ball);
    EXPECT_EQ(n.GetComponent<Box>(), &box);
    EXPECT_THAT(n.GetComponents<Shape>(), ElementsAre(&ball, &box));
    EXPECT_EQ(n.GetComponent<Silent>(), nullptr);
    EXPECT_EQ(n.GetComponentInParent<Silent>(), &silent);
    EXPECT_EQ(parent.GetComponentInChildren<Box>(), &box);
    // No Step follows, so the ball must be skipped while it is only marked as destroyed; the next
    // match, box, takes its place.
    world.Destroy(ball);
    EXPECT_EQ(n.GetComponent<Shape>(), &box);
    EXPECT_EQ(n.GetComponent<Ball>(), nullptr);
    EXPECT_THAT(parent.GetComponentsInChildren<Component>(), ElementsAre(&silent, &box));
}

// Creation order counts across the whole world: "b" is made first although its node is the second
// one, and late comes after the component on the child node.
TEST(ComponentOrder, FrameStepsRunInCreationOrderWhateverTheHierarchy) {
    CallLog log;
    World world;
    Node& first = world.CreateNode("first");
    Node& second = world.CreateNode("second");
    second.AddComponent<RecordingComponent>(log, "b");
    first.AddComponent<Silent>();
    first.AddComponent<RecordingComponent>(log, "a");
    auto& inherited = world.CreateNode("c", &first).AddComponent<DerivedWithoutOwnUpdate>();
    auto& late = first.AddComponent<RecordingComponent>(log, "c");
    second.SetSiblingIndex(0);
    // The first Step gets the one-off Start calls out of the way, so that after the clear the log
    // holds nothing but the repeating steps. A 0.02 s frame holds one fixed step, which is why
    // FixedUpdate shows up once per component.
    world.Step(0.02f);
    log.clear();
    world.Step(0.02f);
    EXPECT_THAT(log, ElementsAre("b:FixedUpdate", "a:FixedUpdate", "c:FixedUpdate", "b:Update", "a:Update", "c:Update",
                                 "b:OnRenderObject", "a:OnRenderObject", "c:OnRenderObject"));
    // Two Steps have run, and clearing the log does not touch this counter.
    EXPECT_EQ(inherited.updates, 2);

    // Disabled, it is skipped; enabled again, it keeps its place.
    late.SetEnabled(false);
    // Finds "a", which was added to this node before late. The same call further down has to find
    // it while it is disabled; if lookups skipped disabled components, it would return late
    // instead and "a" would stay off.
    first.GetComponent<RecordingComponent>()->SetEnabled(false);
    log.clear();
    world.Step(0.02f);
    EXPECT_THAT(log, ElementsAre("b:FixedUpdate", "b:Update", "b:OnRenderObject"));
    late.SetEnabled(true);
    first.GetComponent<RecordingComponent>()->SetEnabled(true);
    log.clear();
    world.Step(0.02f);
    EXPECT_THAT(log, ElementsAre("b:FixedUpdate", "a:FixedUpdate", "c:FixedUpdate", "b:Update", "a:Update", "c:Update",
                                 "b:OnRenderObject", "a:OnRenderObject", "c:OnRenderObject"));
}

// The hierarchy reads holder, early, late, untagged, so earlyCam wins although lateCam was created
// before it.
TEST(ComponentOrder, TheMainCameraIsTheFirstTaggedOneInTheHierarchy) {
    World world;
    Node& holder = world.CreateNode("holder");
    Node& late = world.CreateNode("late");
    late.SetTag("MainCamera");
    auto& lateCam = late.AddComponent<Camera>();
    Node& early = world.CreateNode("early", &holder);
    early.SetTag("MainCamera");
    auto& earlyCam = early.AddComponent<Camera>();
    auto& untagged = world.CreateNode("untagged").AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(world), &earlyCam);
    earlyCam.SetEnabled(false);
    EXPECT_EQ(Camera::Main(world), &lateCam);
    earlyCam.SetEnabled(true);
    // Both tagged cameras are enabled again, so only the new place of late among the roots
    // decides.
    late.SetSiblingIndex(0);
    EXPECT_EQ(Camera::Main(world), &lateCam);
    late.SetTag("Untagged");
    EXPECT_EQ(Camera::Main(world), &earlyCam);
    // An inactive ancestor rules earlyCam out just as disabling it did. The answer is then null: a
    // camera without the tag is no fallback, even when it is the only active one left besides
    // lateCam.
    holder.SetActive(false);
    EXPECT_EQ(Camera::Main(world), nullptr);
    untagged.GetNode().SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(world), &untagged);

    // Equal depths keep the hierarchy order.
    holder.SetActive(true);
    // Lower depth comes first, so -1 puts this camera ahead of the two that share the default,
    // though its node is the last root. The tag plays no part in this list.
    untagged.depth = -1.0f;
    EXPECT_EQ(Camera::AllCameras(world), (std::vector<Camera*>{&untagged, &lateCam, &earlyCam}));
}

TEST(ComponentOrder, CanvasesOfOneSortingOrderDrawInHierarchyOrder) {
    World world;
    Node& second = world.CreateNode("second");
    auto& b = second.AddComponent<Canvas>();
    Node& first = world.CreateNode("first");
    auto& a = first.AddComponent<Canvas>();
    // Puts a before b although b was created first, so creation order cannot produce the expected
    // list.
    first.SetSiblingIndex(0);
    auto& nested = world.CreateNode("nested", &second).AddComponent<Canvas>();
    auto& top = world.CreateNode("top").AddComponent<Canvas>();
    top.sortingOrder = 1;
    auto& world3d = world.CreateNode("world").AddComponent<Canvas>();
    // World-space canvases lead the list, even though this node is the last root.
    world3d.renderMode = CanvasRenderMode::WorldSpace;
    EXPECT_EQ(Canvas::RootCanvasesInDrawOrder(world), (std::vector<Canvas*>{&world3d, &a, &b, &top}));
    // A canvas below another is left out of the root list; asking for its root leads to the canvas
    // on its parent.
    EXPECT_EQ(Canvas::RootOf(nested.GetNode()), &b);
    second.SetSiblingIndex(0);
    EXPECT_EQ(Canvas::RootCanvasesInDrawOrder(world), (std::vector<Canvas*>{&world3d, &b, &a, &top}));
}

} // namespace
} // namespace engine
