/*
 * Follows a Handle through the states of its target: alive, destroyed but readable until the frame
 * ends, and freed. World::Destroy ends the first state at once and the next World::Step empties
 * the handle, so the checks sit on both sides of a Step. World::Clear empties handles without one.
 * The last test turns to Mesh and the identifier it passes on when moved.
 */
#include "engine/scene/Handle.h"

#include "common/RecordingComponent.h"
#include "engine/mesh/Mesh.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using testing::CallLog;
using testing::RecordingComponent;

class Marker : public Component {};

TEST(Handle, IsNotAliveOnceDestroyedAndEmptyOnceFreed) {
    World world;
    Node& n = world.CreateNode("n");
    Marker& m = n.AddComponent<Marker>();
    const Handle<Marker> h(m);
    const Handle<Node> hn(n);
    EXPECT_TRUE(h.Alive());
    EXPECT_EQ(h.GetAlive(), &m);
    EXPECT_EQ(&h->GetNode(), &n);

    // Only the node is named here, yet the handle to its component stops being alive as well.
    world.Destroy(n);
    EXPECT_FALSE(h.Alive());
    EXPECT_EQ(h.GetAlive(), nullptr);
    EXPECT_EQ(h.Get(), &m) << "readable until the frame ends";
    EXPECT_TRUE(static_cast<bool>(hn));

    world.Step(0.02f);
    EXPECT_EQ(h.Get(), nullptr);
    EXPECT_FALSE(h);
    EXPECT_FALSE(hn);
    EXPECT_TRUE(h == nullptr);
}

TEST(Handle, ConvertsToBaseAndCastsBackByType) {
    CallLog log;
    World world;
    Node& n = world.CreateNode("n");
    RecordingComponent& r = n.AddComponent<RecordingComponent>(log);
    const Handle<Component> base = Handle<RecordingComponent>(r);
    EXPECT_EQ(base.Get(), &r);
    EXPECT_EQ(HandleCast<RecordingComponent>(base).Get(), &r);
    EXPECT_EQ(HandleCast<Marker>(base).Get(), nullptr);
    EXPECT_EQ(Handle<Component>(), nullptr);
    EXPECT_TRUE(base == Handle<Component>(&r));
}

TEST(Handle, EmptiesWhenTheWorldIsCleared) {
    CallLog log;
    World world;
    Node& n = world.CreateNode("n");
    const Handle<RecordingComponent> h(n.AddComponent<RecordingComponent>(log, "a"));
    world.Step(0.02f);
    // Drops the set-up and frame entries, leaving just what Clear itself triggers.
    log.clear();
    world.Clear();
    EXPECT_FALSE(h);
    EXPECT_EQ(log, (CallLog{"a:OnDisable", "a:OnDestroy"}));
    EXPECT_TRUE(world.Roots().empty());
    world.Step(0.02f);
    EXPECT_EQ(log.size(), 2u);
}

TEST(Handle, ChildOfADestroyedNodeMovedToALiveParentIsStillFreed) {
    World world;
    Node& doomed = world.CreateNode("doomed");
    Node& child = world.CreateNode("child", &doomed);
    Node& keeper = world.CreateNode("keeper");
    const Handle<Node> h(child);
    world.Destroy(doomed);
    // The child was doomed along with its parent when Destroy ran. Moving it away before the Step
    // does not rescue it, and the new parent must lose it from its child list too.
    child.SetParent(&keeper);
    world.Step(0.02f);
    EXPECT_FALSE(static_cast<bool>(h));
    EXPECT_EQ(keeper.ChildCount(), 0);
}

TEST(Handle, MovedFromMeshGetsAnIdentifierOfItsOwn) {
    Mesh a;
    a.SetVertices({{0, 0, 0}});
    const auto id = a.Id();
    // The identifier goes with the contents. Were it left behind as well, two meshes would answer
    // to the same one.
    Mesh b(std::move(a));
    EXPECT_EQ(b.Id(), id);
    EXPECT_NE(a.Id(), id); // NOLINT(bugprone-use-after-move): the moved-from state is the point.
    EXPECT_EQ(a.VertexCount(), 0);
}

} // namespace
} // namespace engine
