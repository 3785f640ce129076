/*
 * Checks how a mesh deformer turns strikes into dents, from direct calls, hand-made contacts and
 * balls falling through the physics step. A strike moves the deformer's vertices, perhaps over
 * several frames; then the holder's mesh is rewritten, a new chunk list is published and a
 * collider bake is handed over at a later step. Results are compared with a plain reference dent
 * computed here. A deformer needs one world step before it is struck, and a threaded one also
 * needs its workers waited for. The clock and the hold on workers are shared state which the tests
 * set to pause that path at chosen points.
 */
#include "DeformScene.h"
#include "deform/ChunkSetUp.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace deform {
namespace {

using engine::Node;
using engine::Vector3;
using MeshDeformer::DeformChunk;
using MeshDeformer::DeformWorker;
using Deformer = MeshDeformer::MeshDeformer;

/// Where a cone dent at `point` with impact vector `impact` puts each vertex.
std::vector<Vector3> Dented(std::vector<Vector3> vertices, Vector3 point, Vector3 impact) {
    // The impact's length serves as both radius and depth. With impact (0, -1, 0), a vertex at the
    // point drops by 1 and one 0.5 away drops by 0.5. A zero impact gives r = 0, which no distance
    // is below, so the division is not reached.
    const float r = impact.Magnitude();
    // Distances are taken from the vertices as passed in, so chained calls measure a later dent
    // from the surface an earlier one left. Where dents overlap, the order of the calls matters.
    for (Vector3& v : vertices)
        if (const float d = Vector3::Distance(point, v); d < r)
            v += impact * (1.0f - d / r);
    return vertices;
}

void ExpectNear(const std::vector<Vector3>& actual, const std::vector<Vector3>& expected) {
    // A size mismatch returns from this helper alone, before the loop could index past the shorter
    // list; the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    int wrong = 0;
    // The count goes up for each vertex off by more than 1e-5, but just the first five are
    // reported, so a wholly wrong mesh doesn't flood the log.
    for (size_t i = 0; i < actual.size(); ++i)
        if ((actual[i] - expected[i]).Magnitude() > 1e-5f && ++wrong <= 5)
            ADD_FAILURE() << "vertex " << i << " at " << actual[i].x << " " << actual[i].y << " " << actual[i].z
                          << ", expected " << expected[i].x << " " << expected[i].y << " " << expected[i].z;
}

/// The threads of this process as the kernel lists them. A joined worker has left the list; a detached one may
/// still be running when its owner is gone.
int LiveThreads() {
    // Linux lists one directory per thread under this path, the calling thread included, so the
    // number is useful as a difference between two calls and not by itself.
    int threads = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        ++threads;
    return threads;
}

/// A contact as the engine reports it to the deformer's node: one point per position, all with `collider`.
engine::Collision Contact(Node& other, Vector3 velocity, const std::vector<Vector3>& points,
                          engine::Collider* collider = nullptr) {
    engine::Collision c;
    c.node = other;
    c.relativeVelocity = velocity;
    // Points share one collider; with the default null they name none, which leaves the contact's
    // node as the one thing to check against the ignore list.
    for (const Vector3& p : points) {
        engine::ContactPoint cp;
        cp.point = p;
        cp.otherCollider = collider;
        c.contacts.push_back(cp);
    }
    return c;
}

// Unless a test slices the clock, no real time passes within a frame, so a dent on the main thread
// is finished when the call that started it returns.
class DentTest : public testing::DeformTest {
protected:
    /// A 4 × 4 floor at the origin with vertices every 4 / cells, set up on the main thread.
    Deformer& Floor(int cells = 40) {
        Deformer& d = MakeDeformable(engine::Primitives::Grid(cells, 4.0f));
        // The set-up runs in this step; the vertices are copied after it, so that they are the
        // deformer's own starting state.
        tw.Step();
        before = d.vertices;
        return d;
    }
    // Undented vertices, the base for expected results. Tests that call MakeDeformable themselves
    // have to fill this in after their first step.
    std::vector<Vector3> before;
};

TEST_F(DentTest, TheImpactGrowsWithSpeedUpToTheMaximumAndIsAsDeepAsItIsWide) {
    struct Case {
        float speed;
        float length;
    };
    // The length is speed / 30, capped at 1: 15 gives 0.5, while 60 gives 1 as 30 does. Speed 3
    // gives 0.1, which is one grid spacing.
    for (const Case& c : {Case{30, 1.0f}, Case{15, 0.5f}, Case{60, 1.0f}, Case{3, 0.1f}}) {
        SCOPED_TRACE(c.speed);
        Deformer& d = Floor();
        d.DeformAt({0, 0, 0}, {0, -c.speed, 0}, -1);
        const std::vector<Vector3> expected = Dented(before, {0, 0, 0}, {0, -c.length, 0});
        ExpectNear(d.vertices, expected);
        // A grid vertex lies exactly on the impact point and takes the whole impact, so the lowest
        // vertex can be compared without a tolerance.
        EXPECT_EQ(
            *std::min_element(d.vertices.begin(), d.vertices.end(), [](Vector3 a, Vector3 b) { return a.y < b.y; }),
            Vector3(0, -c.length, 0));
        // The holder's own mesh shows it; the shared mesh stays as it was.
        ExpectNear(d.DeformMesh()->Vertices(), expected);
        ExpectNear(d.sourceMesh->Vertices(), before);
        EXPECT_NE(d.DeformMesh(), d.sourceMesh);
        // Destruction takes effect in the step, so each case starts without the previous floor.
        tw.world().Destroy(d.GetNode());
        tw.Step();
    }
}

TEST_F(DentTest, AVertexAtExactlyTheRadiusDoesNotMove) {
    Deformer& d = Floor(8); // Vertices every 0.5, so some lie exactly 1 from the origin.
    d.DeformAt({0, 0, 0}, {0, -30, 0}, -1);
    // Eight cells make nine vertices per row, so the origin has index 4 * 9 + 4 = 40. Adding 1
    // moves 0.5 along x, and adding a row moves 0.5 along z.
    const int row = 9, centre = 4 * row + 4;
    EXPECT_EQ(d.vertices[static_cast<size_t>(centre)], Vector3(0, -1, 0));
    EXPECT_EQ(d.vertices[static_cast<size_t>(centre + 1)], Vector3(0.5f, -0.5f, 0));
    EXPECT_EQ(d.vertices[static_cast<size_t>(centre + 2)], Vector3(1, 0, 0));
    EXPECT_EQ(d.vertices[static_cast<size_t>(centre + 2 * row)], Vector3(0, 0, 1));
}

TEST_F(DentTest, OnANodeScaledByTwoTheDentIsHalfAsLongInLocalUnits) {
    Deformer& d = MakeDeformable(engine::Primitives::Grid(40, 4.0f));
    d.GetNode().SetLocalScale({2, 2, 2});
    d.GetNode().SetLocalPosition({1, 0, 0});
    tw.Step();
    before = d.vertices;
    // The world point (1, 0, 0) is the node's local origin. The impact is 1 long in world units
    // and 0.5 in local ones, so radius and depth are both halved.
    d.DeformAt({1, 0, 0}, {0, -30, 0}, -1);
    ExpectNear(d.vertices, Dented(before, {0, 0, 0}, {0, -0.5f, 0}));
}

// Contact reports made by hand where the physics cannot produce them on demand: a contact point whose collider
// sits on another node than the contact's, an exact number of contact points.
TEST_F(DentTest, ContactsWithIgnoredNodesNeverDent) {
    Node& striker = tw.world().CreateNode("Striker");
    Node& ignored = tw.world().CreateNode("Ignored");
    auto& ignoredCollider = ignored.AddComponent<engine::SphereCollider>();
    struct Case {
        const char* name;
        float speed;
        bool strikerIgnored;
        bool pointOnIgnored;
        bool dents;
    };
    // The minimum speed of 3 is inclusive. The two ignored cases strike at 20, well above it, so
    // speed can't be what stops them.
    for (const Case& c :
         {Case{"at the minimum", 3.0f, false, false, true}, Case{"just below it", 2.99f, false, false, false},
          Case{"ignored node", 20.0f, true, false, false},
          Case{"contact point on an ignored node", 20.0f, false, true, false}}) {
        SCOPED_TRACE(c.name);
        Deformer& d = Floor();
        if (c.strikerIgnored)
            d.ignoreObjects.push_back(striker);
        // This node is on the list in every case; what varies is whether the contact point's
        // collider belongs to it.
        d.ignoreObjects.push_back(ignored);
        d.OnCollisionEnter(
            Contact(striker, {0, -c.speed, 0}, {{0, 0, 0}}, c.pointOnIgnored ? &ignoredCollider : nullptr));
        EXPECT_EQ(d.vertices != before, c.dents);
        // The dent has already ended here, yet its entry remains: entries are cleared during a
        // later step, not when the dent finishes. A rejected strike adds none.
        EXPECT_EQ(d.tempIgnoreObjects.size(), c.dents ? 1u : 0u);
        tw.world().Destroy(d.GetNode());
        tw.Step();
    }
}

TEST_F(DentTest, EachContactPointDentsOnceAndTheNodeIsIgnoredUntilItsDentsEnd) {
    Deformer& d = Floor();
    SliceEveryRead(0.001); // About eight vertices per slice: the dents outlast the frame.
    Node& striker = tw.world().CreateNode("Striker");
    const std::vector<Vector3> points{{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}};
    d.OnCollisionEnter(Contact(striker, {0, -30, 0}, points));
    EXPECT_EQ(d.activeDeformations, 3);
    // The list holds one entry per dent and not per node, so one striker with three contact points
    // appears three times.
    ASSERT_EQ(d.tempIgnoreObjects.size(), 3u);
    for (const auto& entry : d.tempIgnoreObjects)
        EXPECT_EQ(entry.Get(), &striker);

    // A second strike while they run is ignored.
    d.OnCollisionEnter(Contact(striker, {0, -30, 0}, {{1.5f, 0, 1.5f}}));
    EXPECT_EQ(d.activeDeformations, 3);
    EXPECT_EQ(d.tempIgnoreObjects.size(), 3u);

    int frames = 0;
    // The frame limit turns a dent that never ends into a failure instead of a hang.
    while (d.activeDeformations > 0 && frames < 1000) {
        tw.Step();
        ++frames;
    }
    EXPECT_GT(frames, 1);
    // The points are at least 2 apart and each radius is 1, so no vertex belongs to two dents and
    // the interleaving of their slices can't change the result.
    std::vector<Vector3> expected = before;
    for (const Vector3& p : points)
        expected = Dented(expected, p, {0, -1, 0});
    ExpectNear(d.vertices, expected);
    // Finished dents' entries are dropped by the step that follows, so the striker counts again
    // from here on.
    tw.Step();
    EXPECT_TRUE(d.tempIgnoreObjects.empty());

    const std::vector<Vector3> afterThree = d.vertices;
    // The same contact that was ignored above now dents. It overlaps the dent at (0, 0, 1), about
    // 1.58 away, so the expected result starts from the already dented vertices.
    d.OnCollisionEnter(Contact(striker, {0, -30, 0}, {{1.5f, 0, 1.5f}}));
    EXPECT_EQ(d.activeDeformations, 1);
    while (d.activeDeformations > 0)
        tw.Step();
    ExpectNear(d.vertices, Dented(afterThree, {1.5f, 0, 1.5f}, {0, -1, 0}));
}

TEST_F(DentTest, EachFrameADentWorksForItsWholeBudgetAfterResuming) {
    Deformer& d = Floor();
    SliceEveryRead(0.0005); // Sixteen or seventeen clock reads, one per vertex, fit one budget.
    const auto rewrites = d.DeformMesh()->Version();
    d.DeformAt({0, 0, 0}, {0, -30, 0}, -1);
    ASSERT_EQ(d.activeDeformations, 1);
    EXPECT_EQ(d.DeformMesh()->Version(), rewrites); // Rewritten only at the end.

    // A dent visits all vertices of the chunks its box meets, including those outside its radius,
    // so the visits are counted by chunk. The box is slightly larger than the dent's diameter of
    // 2.
    size_t visited = 0;
    const engine::Bounds impact({0, 0, 0}, {2.1f, 2.1f, 2.1f});
    for (const DeformChunk& c : *d.Chunks())
        if (c.chunkBounds.Intersects(impact))
            visited += c.vertexIndexes.size();
    // Starts at one because DeformAt has already worked through the first slice.
    int frames = 1;
    while (d.activeDeformations > 0 && frames < 10000) {
        tw.Step();
        ++frames;
    }
    // Each slice after the first visits as many vertices as the first one.
    EXPECT_LE(static_cast<size_t>(frames), visited / 14 + 2);
    // The two bounds bracket 16 to 17 visits per slice: 1,000 visits must take between 55 and 73
    // frames. A dent that gave up after one vertex on each resumption would need far more.
    EXPECT_GE(static_cast<size_t>(frames), visited / 18);
    ExpectNear(d.vertices, Dented(before, {0, 0, 0}, {0, -1, 0}));
    ExpectNear(d.DeformMesh()->Vertices(), d.vertices);
}

TEST_F(DentTest, ADentStartedBeforeANewChunkListStillMovesEveryVertexInItsRadius) {
    Deformer& d = Floor();
    SliceEveryRead(0.0005);
    d.DeformAt({-1, 0, -1}, {0, -30, 0}, -1);
    ASSERT_EQ(d.activeDeformations, 1);
    // A sideways dent at the edge, done at once, widens the mesh: its set-up publishes different chunks while
    // the first dent is paused.
    const auto oldChunks = d.Chunks();
    engine::World& w = tw.world();
    // This clock stands still within a frame, so the second dent can't run out of budget and
    // completes inside its call.
    w.GetTime().SetRealtimeClock([&w] { return w.GetTime().unscaledTime; });
    d.DeformAt({2, 0, 0}, {30, 0, 0}, -1);
    // One dent is left, the paused first one.
    ASSERT_EQ(d.activeDeformations, 1);
    ASSERT_NE(d.Chunks(), oldChunks);
    // The contents must differ as well as the pointer; with identical chunks, a dent that switched
    // lists midway would pass unnoticed.
    ASSERT_NE(d.Chunks()->front().vertexIndexes, oldChunks->front().vertexIndexes);
    SliceEveryRead(0.0005);
    while (d.activeDeformations > 0)
        tw.Step();
    // The centres are about 3.16 apart with radii of 1, so the dents share no vertex and can be
    // applied here in either order.
    std::vector<Vector3> expected = Dented(before, {-1, 0, -1}, {0, -1, 0});
    expected = Dented(expected, {2, 0, 0}, {1, 0, 0});
    ExpectNear(d.vertices, expected);
}

TEST_F(DentTest, AnImpactMeetingNoChunkMovesAndRewritesNothing) {
    Deformer& d = Floor();
    const auto version = d.DeformMesh()->Version();
    const auto published = d.ChunkListsPublished();
    // The floor reaches from -2 to 2, so an impact of radius 1 at x = 20 is far from every chunk.
    // No rewrite, chunk list or bake may follow from it.
    d.DeformAt({20, 0, 0}, {0, -30, 0}, -1);
    EXPECT_EQ(d.activeDeformations, 0);
    EXPECT_EQ(d.vertices, before);
    EXPECT_EQ(d.DeformMesh()->Version(), version);
    EXPECT_EQ(d.ChunkListsPublished(), published);
    EXPECT_FALSE(d.ColliderBaked());
}

TEST_F(DentTest, WithoutChunkingAStrikeBeforeTheFirstThreadedSetUpMovesNothing) {
    // Held before the deformer exists, so that its first set-up can't finish and no chunk list is
    // published when the strike arrives.
    DeformWorker::SetHeld(true);
    Deformer& d = MakeDeformable(engine::Primitives::Grid(40, 4.0f), true);
    d.useChunking = false;
    tw.Step();
    before = d.vertices;
    d.DeformAt({0, 0, 0}, {0, -30, 0}, -1);
    EXPECT_EQ(d.vertices, before);
    EXPECT_EQ(d.activeDeformations, 0);

    DeformWorker::SetHeld(false);
    // The hold is lifted first, as held workers don't finish their set-up.
    d.WaitForWorkers();
    d.DeformAt({0, 0, 0}, {0, -30, 0}, -1);
    // Exactly one dent shows, so the early strike was dropped rather than queued until the set-up
    // was done.
    ExpectNear(d.vertices, Dented(before, {0, 0, 0}, {0, -1, 0}));
}

TEST_F(DentTest, TheColliderTakesTheDentedMeshInTheFrameAfterTheBake) {
    for (bool threading : {false, true}) {
        SCOPED_TRACE(threading ? "threaded" : "on the main thread");
        Deformer& d = MakeDeformable(engine::Primitives::Grid(40, 4.0f), threading);
        tw.Step();
        d.WaitForWorkers();
        auto* collider = d.GetNode().GetComponent<engine::MeshCollider>();
        ASSERT_EQ(d.meshColliderToUpdate.Get(), collider);
        const auto shared = collider->GetMesh();

        d.DeformAt({0, 0, 0}, {0, -30, 0}, -1);
        d.WaitForWorkers();
        // The bake is ready but the collider still holds the shared mesh: the handover belongs to
        // the world step, whether or not a worker did the baking.
        EXPECT_TRUE(d.ColliderBaked());
        EXPECT_EQ(collider->GetMesh(), shared);
        tw.Step();
        EXPECT_FALSE(d.ColliderBaked());
        ASSERT_EQ(collider->GetMesh(), d.DeformMesh());
        ASSERT_NE(collider->Baked(), nullptr);
        // Matching versions show that the baked shape was made from the mesh as it is now, and the
        // bounds below show the dent's depth of 1 in it.
        EXPECT_EQ(collider->Baked()->MeshVersion(), d.DeformMesh()->Version());
        EXPECT_NEAR(collider->Baked()->LocalBounds().Min().y, -1.0f, 1e-5f);
        tw.world().Destroy(d.GetNode());
        tw.Step();
    }
}

TEST_F(DentTest, ABakeRequestedWhileAnotherIsPendingHandsOverOnlyTheNewestMesh) {
    Deformer& d = MakeDeformable(engine::Primitives::Grid(40, 4.0f), true);
    tw.Step();
    d.WaitForWorkers();
    // With workers held, the first bake is still pending when the second dent asks for its own.
    DeformWorker::SetHeld(true);
    d.DeformAt({-1, 0, 0}, {0, -30, 0}, -1);
    const auto firstVersion = d.DeformMesh()->Version();
    d.DeformAt({1, 0, 0}, {0, -30, 0}, -1);
    // The two dents must leave different versions, or the final check couldn't tell a stale bake
    // from the newest one.
    ASSERT_NE(d.DeformMesh()->Version(), firstVersion);
    tw.Step();
    EXPECT_FALSE(d.ColliderBaked());
    DeformWorker::SetHeld(false);
    d.WaitForWorkers();
    EXPECT_TRUE(d.ColliderBaked());
    tw.Step();
    auto* collider = d.meshColliderToUpdate.Get();
    ASSERT_NE(collider->Baked(), nullptr);
    EXPECT_EQ(collider->Baked()->MeshVersion(), d.DeformMesh()->Version());
    EXPECT_FALSE(d.ColliderBaked());
}

TEST_F(DentTest, WithoutAColliderTheMeshIsStillRewrittenAndNothingIsBaked) {
    Deformer& d = MakeDeformable(engine::Primitives::Grid(40, 4.0f));
    // Collisions are switched off and the collider disabled before the first step, so the set-up
    // finds no collider to update.
    d.useCollisions = false;
    d.GetNode().GetComponent<engine::MeshCollider>()->SetEnabled(false);
    tw.Step();
    ASSERT_FALSE(d.meshColliderToUpdate);
    const auto published = d.ChunkListsPublished();
    d.DeformAt({0, 0, 0}, {0, -30, 0}, -1);
    EXPECT_EQ(d.DeformMesh()->Vertices(), d.vertices);
    // The set-up that follows a dent still publishes its chunk list, as that doesn't depend on
    // having a collider.
    EXPECT_EQ(d.ChunkListsPublished(), published + 1);
    EXPECT_FALSE(d.ColliderBaked());
}

TEST_F(DentTest, ADentCutShortByDeactivationEndsItsBookkeepingAndIsShownOnReturn) {
    Deformer& d = Floor();
    SliceEveryRead(0.001);
    Node& striker = tw.world().CreateNode("Striker");
    d.OnCollisionEnter(Contact(striker, {0, -30, 0}, {{0, 0, 0}}));
    // The first slices may visit only vertices outside the radius, so step on until one has moved
    // while the dent is still running.
    while (d.activeDeformations > 0 && d.vertices == before)
        tw.Step();
    ASSERT_EQ(d.activeDeformations, 1);
    d.GetNode().SetActive(false);
    tw.Step();
    EXPECT_EQ(d.activeDeformations, 0);
    // Deactivation empties the entry but leaves it in the list; it is removed once the node is
    // active and stepped again.
    ASSERT_EQ(d.tempIgnoreObjects.size(), 1u);
    EXPECT_FALSE(d.tempIgnoreObjects[0]);
    // The vertices hold half a dent that the mesh doesn't show yet, because the rewrite comes at a
    // dent's end.
    EXPECT_NE(d.vertices, d.DeformMesh()->Vertices());

    d.GetNode().SetActive(true);
    tw.Step();
    EXPECT_EQ(d.DeformMesh()->Vertices(), d.vertices);
    EXPECT_TRUE(d.tempIgnoreObjects.empty());
}

TEST_F(DentTest, ALargeMeshIsRewrittenOverLaterFramesExactlyAsAtOnce) {
    Deformer& d = Floor(300); // 90,601 vertices
    // The budget runs out at every look at the clock, so each frame takes one step of the dent: a vertex visit,
    // or a slice of the mesh's rewrite.
    SliceEveryRead(1.0);
    const auto version = d.DeformMesh()->Version();
    d.DeformAt({0, 0, 0}, {0, -1, 0}, -1);
    size_t visited = 0;
    // Speed 1 gives an impact 1/30 long, so the box is 2.1 times that. The small dent keeps the
    // number of one-visit frames low.
    const engine::Bounds impact({0, 0, 0}, Vector3::One() * (2.1f / 30.0f));
    for (const DeformChunk& c : *d.Chunks())
        if (c.chunkBounds.Intersects(impact))
            visited += c.vertexIndexes.size();
    size_t frames = 1;
    bool shownEarly = false;
    while (d.activeDeformations > 0 && frames < 10000) {
        // Looked at before each step, while the dent still counts as active: a changed version
        // here would mean a half-finished rewrite had been shown.
        shownEarly = shownEarly || d.DeformMesh()->Version() != version;
        tw.Step();
        ++frames;
    }
    ASSERT_EQ(d.activeDeformations, 0);
    EXPECT_GT(frames, visited + 2) << "the rewrite took frames of its own after " << visited << " visits";
    EXPECT_FALSE(shownEarly) << "the mesh shows the dent only once its rewrite is ready";
    EXPECT_NE(d.DeformMesh()->Version(), version);

    // The reference is rewritten in one go from the source mesh. The comparisons below are exact,
    // so slicing the work must not alter even the rounding.
    engine::Mesh expected = *d.sourceMesh;
    expected.SetVertices(d.vertices);
    expected.RecalculateNormals();
    expected.RecalculateBounds();
    expected.RecalculateTangents();
    const engine::Mesh& mesh = *d.DeformMesh();
    EXPECT_EQ(mesh.Vertices(), expected.Vertices());
    EXPECT_EQ(mesh.Normals(), expected.Normals());
    EXPECT_EQ(mesh.Tangents(), expected.Tangents());
    EXPECT_EQ(mesh.GetBounds(), expected.GetBounds());
    EXPECT_EQ(mesh.GetAllTriangles(), expected.GetAllTriangles());
}

TEST_F(DentTest, ANewerRewriteSupersedesOneStillAtWork) {
    Deformer& d = Floor(300);
    SliceEveryRead(0.0005);
    const auto published = d.ChunkListsPublished();
    // Two dents of one size, one frame apart: the second starts its rewrite while the first is at work.
    d.DeformAt({-1, 0, -1}, {0, -3, 0}, -1);
    tw.Step();
    d.DeformAt({1, 0, 1}, {0, -3, 0}, -1);
    while (d.activeDeformations > 0)
        tw.Step();
    // The first dent must be in the result although its own rewrite was superseded: the newer one
    // starts from vertices that already carry both dents.
    std::vector<Vector3> expected = Dented(before, {-1, 0, -1}, {0, -0.1f, 0});
    expected = Dented(expected, {1, 0, 1}, {0, -0.1f, 0});
    ExpectNear(d.DeformMesh()->Vertices(), expected);
    EXPECT_EQ(d.ChunkListsPublished(), published + 1) << "only the newer rewrite reached the mesh";
}

TEST_F(DentTest, RemapVectorScalesAlongTheValuesOwnDirection) {
    EXPECT_EQ(Deformer::RemapVector({0, -30, 0}, 0, 30, 0, 1), Vector3(0, -1, 0));
    // Length 5 is halfway through 0 to 10 and so maps to 1, halfway through 0 to 2, along (0.6, 0,
    // 0.8). The zero vector below has no direction and must stay zero.
    EXPECT_EQ(Deformer::RemapVector({3, 0, 4}, 0, 10, 0, 2), Vector3(0.6f, 0, 0.8f));
    EXPECT_EQ(Deformer::RemapVector({0, 0, 0}, 0, 30, 0, 1), Vector3(0, 0, 0));
}

TEST_F(DentTest, DestroyingTheDeformerWhileItsWorkersRunLeavesNoThreadBehind) {
    for (bool held : {true, false}) {
        SCOPED_TRACE(held ? "held workers" : "running workers");
        // Both counts are taken before the deformer exists, so threads that belong to the test
        // process itself cancel out.
        const int threadsBefore = LiveThreads();
        const int unjoinedBefore = DeformWorker::UnjoinedThreads();
        DeformWorker::SetHeld(held);
        Deformer& d = MakeDeformable(engine::Primitives::Grid(150, 4.0f), true);
        tw.Step();
        d.DeformAt({0, 0, 0}, {0, -30, 0}, -1);
        // Without a started worker the equalities at the end would hold trivially.
        ASSERT_GT(DeformWorker::UnjoinedThreads(), unjoinedBefore) << "no worker was started";
        // Checked for held workers only, since a running one may already have finished and left
        // the list.
        if (held) {
            EXPECT_GT(LiveThreads(), threadsBefore) << "the held workers do not show among the threads";
        }
        tw.world().Destroy(d.GetNode());
        tw.Step(); // Freed here: the destructor stops and joins its workers.
        // This counter also catches a thread that was detached and has already ended, which the
        // kernel's list can't show.
        EXPECT_EQ(DeformWorker::UnjoinedThreads(), unjoinedBefore) << "a worker thread was let go without a join";
        EXPECT_EQ(LiveThreads(), threadsBefore) << "a worker outlived its deformer";
        // Released after the checks, so the destructor has to be able to stop workers that are
        // still held.
        DeformWorker::SetHeld(false);
    }
}

/// Bodies falling on a static deformable floor through the real physics step.
class FallingBodyTest : public testing::DeformTest {
protected:
    Node& Ball(Vector3 position) {
        Node& ball = tw.world().CreateNode("Ball");
        ball.SetLocalPosition(position);
        ball.AddComponent<engine::SphereCollider>().SetRadius(0.2f);
        ball.AddComponent<engine::RigidBody>();
        return ball;
    }
};

TEST_F(FallingBodyTest, AStrikeAtTheMinimumSpeedDentsAndASlowerOneDoesNot) {
    for (float speed : {3.0f, 2.99f}) {
        SCOPED_TRACE(speed);
        Deformer& d = MakeDeformable(engine::Primitives::Grid(40, 4.0f));
        // Without gravity or drag the ball meets the floor at exactly the speed it was given.
        Node& ball = Ball({0, 1, 0});
        auto* body = ball.GetComponent<engine::RigidBody>();
        body->SetUseGravity(false);
        // The set-up runs while the ball hangs still, so the floor is ready before anything moves
        // towards it.
        tw.Step();
        body->SetVelocity({0, -speed, 0});
        // Thirty steps of 0.02 s at about 3 units per second cover 1.8 units, more than the 0.8
        // between the ball's underside and the floor.
        tw.Step(30);
        ASSERT_LT(ball.Position().y, 0.3f); // It has reached the floor.
        EXPECT_EQ(d.vertices != d.sourceMesh->Vertices(), speed >= 3.0f);
        tw.world().Destroy(d.GetNode());
        tw.world().Destroy(ball);
        tw.Step();
    }
}

TEST_F(FallingBodyTest, ABallDentsTheFloorDownwardUnderItselfUnlessItIsIgnored) {
    for (bool ignored : {false, true}) {
        SCOPED_TRACE(ignored ? "ignored" : "not ignored");
        Deformer& d = MakeDeformable(engine::Primitives::Grid(40, 4.0f), true);
        // The ball falls between grid vertices, which are 0.1 apart, so the deepest vertex is near
        // its centre line but not on it; hence the tolerance of 0.11 below.
        Node& ball = Ball({0.55f, 2.0f, -0.35f});
        if (ignored)
            d.ignoreObjects.push_back(ball);
        tw.Step();
        d.WaitForWorkers(); // Until the first chunk list is published, a strike finds nothing to dent.
        tw.Step(89);
        // The last bake has to finish first, so that the next step can hand it to the collider.
        d.WaitForWorkers();
        tw.Step();

        const auto& flat = d.sourceMesh->Vertices();
        int moved = 0;
        Vector3 lowest = flat[0];
        for (size_t i = 0; i < flat.size(); ++i) {
            const Vector3 shift = d.vertices[i] - flat[i];
            if (shift == Vector3{})
                continue;
            ++moved;
            // The striking body's velocity relative to the floor: into the surface.
            EXPECT_LT(shift.y, 0.0f);
            EXPECT_NEAR(shift.x, 0.0f, 0.02f);
            EXPECT_NEAR(shift.z, 0.0f, 0.02f);
            if (d.vertices[i].y < lowest.y)
                lowest = d.vertices[i];
        }
        if (ignored) {
            EXPECT_EQ(moved, 0);
        } else {
            EXPECT_GT(moved, 3);
            EXPECT_NEAR(lowest.x, 0.55f, 0.11f);
            EXPECT_NEAR(lowest.z, -0.35f, 0.11f);
            EXPECT_EQ(d.meshColliderToUpdate->GetMesh(), d.DeformMesh());
            EXPECT_TRUE(d.tempIgnoreObjects.empty());
            // The ball settles on the dented collider rather than on the flat one.
            tw.Step(30);
            // On a flat floor the centre of a ball of radius 0.2 would rest at 0.2, so a height
            // below 0.19 means it lies in the dent.
            EXPECT_LT(ball.Position().y, 0.19f);
        }
        // Holds in both cases: the ball must not have fallen through the floor, least of all while
        // the collider's mesh was exchanged.
        EXPECT_GT(ball.Position().y, -0.5f);
        tw.world().Destroy(d.GetNode());
        tw.world().Destroy(ball);
        tw.Step();
    }
}

} // namespace
} // namespace deform
