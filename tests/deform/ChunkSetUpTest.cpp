/*
 * Checks how mesh vertices are sorted into chunks, first by the octants of the mesh box and then
 * by halving chunks that exceed a limit. The earlier tests call BuildChunks and SplitChunk
 * directly on small point sets; the fixture tests run the same set-up through a deformable
 * component, on the main thread or on a worker. Occurrences ties them together: a count of 1 for a
 * vertex means it was neither lost nor put in two chunks. Where the timing of a worker matters,
 * the test holds the workers, looks at the state in between, then releases them and waits.
 */
#include "deform/ChunkSetUp.h"

#include "DeformScene.h"
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace deform {
namespace {

using engine::Bounds;
using engine::Vector3;
using MeshDeformer::BuildChunks;
using MeshDeformer::ChunkList;
using MeshDeformer::DeformChunk;
using MeshDeformer::SplitChunk;

/// How often each vertex index occurs across the chunks.
std::vector<int> Occurrences(const ChunkList& chunks, size_t vertexCount) {
    // The checked access makes an index outside the mesh throw and fail the test; a negative one
    // turns into a huge size_t and is caught as well.
    std::vector<int> seen(vertexCount, 0);
    for (const DeformChunk& c : chunks)
        for (int i : c.vertexIndexes)
            ++seen.at(static_cast<size_t>(i));
    return seen;
}

// Puts indexes 0 to count - 1 in the chunk whether or not their points lie in the box, so the
// point list passed along must have at least `count` entries.
DeformChunk ChunkOf(Bounds box, int count) {
    DeformChunk c;
    c.chunkBounds = box;
    for (int i = 0; i < count; ++i)
        c.vertexIndexes.push_back(i);
    return c;
}

TEST(BuildChunks, VerticesOnlyAtTheCornersGiveOneChunkPerCornerInOctantOrder) {
    std::vector<Vector3> corners;
    // Listed in reverse of the visiting order, so that the order of the chunks comes from the octants.
    for (float x : {-1.0f, 1.0f})
        for (float y : {-1.0f, 1.0f})
            for (float z : {-1.0f, 1.0f})
                corners.push_back({x, y, z});
    const auto chunks = BuildChunks(corners, Bounds({0, 0, 0}, {2, 2, 2}), 100);
    ASSERT_TRUE(chunks);
    ASSERT_EQ(chunks->size(), 8u);
    for (size_t k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ((*chunks)[k].vertexIndexes.size(), 1u);
        // Corner 7 is (1, 1, 1) and corner 0 is (-1, -1, -1). Octants go from upper to lower with
        // z changing fastest and x slowest, so chunk 1 holds corner 6, (1, 1, -1), and chunk 4
        // holds corner 3, (-1, 1, 1).
        EXPECT_EQ((*chunks)[k].vertexIndexes[0], static_cast<int>(7 - k));
        // Half the box's edge of 2, enlarged by 1.01. The centre moves out to 0.505, so an octant
        // still starts at the middle of the box and reaches 1.01.
        EXPECT_EQ((*chunks)[k].chunkBounds.Size(), Vector3(1.01f, 1.01f, 1.01f));
    }
    EXPECT_EQ((*chunks)[0].chunkBounds.center, Vector3(0.505f, 0.505f, 0.505f));
    EXPECT_EQ((*chunks)[1].chunkBounds.center, Vector3(0.505f, 0.505f, -0.505f));
    EXPECT_EQ((*chunks)[4].chunkBounds.center, Vector3(-0.505f, 0.505f, 0.505f));
}

TEST(BuildChunks, AFlatMeshFillsOnlyTheUpperOctants) {
    // Ten cells a side give 11 x 11 = 121 vertices, all at y = 0. The box has no height, so upper
    // and lower octants coincide and the upper ones, visited first, take everything.
    const auto grid = engine::Primitives::Grid(10, 4.0f);
    const auto chunks = BuildChunks(grid->Vertices(), grid->GetBounds(), 1000);
    ASSERT_TRUE(chunks);
    EXPECT_EQ(chunks->size(), 4u);
    for (const DeformChunk& c : *chunks)
        EXPECT_FLOAT_EQ(c.chunkBounds.center.y, 0.0f);
    // Vertices on the x = 0 and z = 0 faces go to the octant visited first, the upper one on that axis.
    EXPECT_EQ((*chunks)[0].vertexIndexes.size(), 36u);
    // The first octant owns both middle lines, 6 x 6 vertices; the other three share the remaining
    // 85 as 30, 30 and 25.
    EXPECT_EQ(Occurrences(*chunks, 121), std::vector<int>(121, 1));
}

TEST(BuildChunks, AChunkOfExactlyTheLimitStaysWholeAndOneMoreSplitsIt) {
    for (int count : {10, 11}) {
        SCOPED_TRACE(count);
        // All inside the upper octant of the box [-1, 1]³.
        std::vector<Vector3> points;
        for (int i = 0; i < count; ++i)
            points.push_back({0.1f + 0.08f * static_cast<float>(i), 0.5f, 0.5f});
        const auto chunks = BuildChunks(points, Bounds({0, 0, 0}, {2, 2, 2}), 10);
        ASSERT_TRUE(chunks);
        // The points run along x from 0.1 to 0.9 in an octant whose middle is 0.505, so one cut
        // leaves both halves of the eleven below the limit.
        EXPECT_EQ(chunks->size(), count == 10 ? 1u : 2u);
        EXPECT_EQ(Occurrences(*chunks, points.size()), std::vector<int>(points.size(), 1));
    }
}

// Such a vertex is left out, not given to the nearest chunk, so a box that is too small for its
// vertices loses some of them. SplitChunk behaves differently and keeps vertices outside its box.
TEST(BuildChunks, AVertexOutsideTheEnlargedBoxIsInNoChunk) {
    const std::vector<Vector3> points{{0.5f, 0.5f, 0.5f}, {1.004f, 0, 0}, {1.02f, 0, 0}, {-0.5f, -0.5f, -0.5f}};
    const auto chunks = BuildChunks(points, Bounds({0, 0, 0}, {2, 2, 2}), 100);
    ASSERT_TRUE(chunks);
    // 1.004 lies inside the box grown by 1.01, 1.02 outside it.
    EXPECT_EQ(Occurrences(*chunks, points.size()), (std::vector<int>{1, 1, 0, 1}));
}

TEST(BuildChunks, AStoppedSetUpGivesNothing) {
    const auto grid = engine::Primitives::Grid(10, 4.0f);
    const std::atomic<bool> stop{true};
    // The flag is set before the call, so the outcome does not depend on timing. The result tests
    // false instead of carrying a partial list.
    EXPECT_FALSE(BuildChunks(grid->Vertices(), grid->GetBounds(), 10, &stop));
}

TEST(SplitChunk, HalvesAlongTheLongestAxisAndXOnATie) {
    struct Case {
        Vector3 size;
        int axis;
    };
    // The last two cases are ties: the earlier axis wins, x over y in {2, 2, 1} and y over z in
    // {1, 2, 2}.
    for (const Case& c : {Case{{1, 4, 1}, 1}, Case{{1, 1, 3}, 2}, Case{{2, 2, 1}, 0}, Case{{1, 2, 2}, 1}}) {
        SCOPED_TRACE(::testing::Message() << "size " << c.size.x << " " << c.size.y << " " << c.size.z);
        // One vertex at each end of the split axis: each half takes one, so neither is split again.
        Vector3 end;
        end[c.axis] = 0.45f * std::fabs(c.size[c.axis]);
        const std::vector<Vector3> points{Vector3(1, 1, 1) + end, Vector3(1, 1, 1) - end};
        const ChunkList halves = SplitChunk(ChunkOf(Bounds({1, 1, 1}, c.size), 2), points, 1);
        ASSERT_EQ(halves.size(), 2u);
        Vector3 expectedSize = c.size;
        // Dividing by 1.8 instead of 2 makes the halves overlap. For a length of 4, each is 2.22
        // long with its centre 1 away from the middle, so both reach 0.11 across it.
        expectedSize[c.axis] = c.size[c.axis] / 1.8f;
        Vector3 offset;
        offset[c.axis] = 0.25f * c.size[c.axis];
        EXPECT_EQ(halves[0].chunkBounds.Size(), expectedSize);
        EXPECT_EQ(halves[0].chunkBounds.center, Vector3(1, 1, 1) + offset);
        EXPECT_EQ(halves[1].chunkBounds.center, Vector3(1, 1, 1) - offset);
    }
}

TEST(SplitChunk, NeverDropsAVertexAndLeavesNoChunkEmptyOrOverFull) {
    engine::Random random(7);
    // The points reach 1.2 along x while the box ends at 1, so about one in six lies outside and
    // still has to end up in some chunk.
    const Bounds box({0, 0, 0}, {2, 2, 0.6f});
    for (int limit : {1, 5, 37}) {
        SCOPED_TRACE(limit);
        std::vector<Vector3> points;
        for (int i = 0; i < 500; ++i) // Some lie outside the chunk's box.
            points.push_back({random.Range(-1.2f, 1.2f), random.Range(-1.0f, 1.0f), random.Range(-0.3f, 0.3f)});
        const ChunkList chunks = SplitChunk(ChunkOf(box, 500), points, limit);
        EXPECT_EQ(Occurrences(chunks, points.size()), std::vector<int>(points.size(), 1));
        for (const DeformChunk& c : chunks) {
            EXPECT_FALSE(c.vertexIndexes.empty());
            // Vertices outside the box always go to the second half and cannot be told apart; the others can.
            const bool inside = std::all_of(c.vertexIndexes.begin(), c.vertexIndexes.end(),
                                            [&](int i) { return box.Contains(points[static_cast<size_t>(i)]); });
            if (inside) {
                EXPECT_LE(c.vertexIndexes.size(), static_cast<size_t>(limit));
            }
        }
    }
}

TEST(SplitChunk, VerticesAtOnePositionAreKeptTogetherInsteadOfSplitForever) {
    std::vector<Vector3> points(150, Vector3{0.3f, 0.3f, 0.3f});
    for (int i = 0; i < 50; ++i)
        points.push_back({-0.9f + 0.03f * static_cast<float>(i), -0.5f, 0.1f});
    // No limit here can be met by the 150 equal points, and 0 or -5 not even by a single vertex,
    // so the splitting must end by some means other than the limit.
    for (int limit : {100, 0, -5}) {
        SCOPED_TRACE(limit);
        const ChunkList chunks = SplitChunk(ChunkOf(Bounds({0, 0, 0}, {2, 2, 2}), 200), points, limit);
        EXPECT_EQ(Occurrences(chunks, points.size()), std::vector<int>(points.size(), 1));
        const auto together = std::find_if(chunks.begin(), chunks.end(), [](const DeformChunk& c) {
            return std::find(c.vertexIndexes.begin(), c.vertexIndexes.end(), 0) != c.vertexIndexes.end();
        });
        // Index 0 is one of the equal points. This has to be an ASSERT, as the next line
        // dereferences the iterator.
        ASSERT_NE(together, chunks.end());
        // Exactly 150 means that no equal point was separated and that none of the 50 spread ones
        // stayed with them.
        EXPECT_EQ(together->vertexIndexes.size(), 150u);
    }
}

/// Set-up as the component runs it before the first frame.
class ChunkSetUpTest : public testing::DeformTest {};

TEST_F(ChunkSetUpTest, ABigMeshIsSplitIntoBoundedChunksHoldingEveryVertexOnce) {
    auto& d = MakeDeformable(engine::Primitives::Grid(60, 6.0f));
    tw.Step();
    const auto chunks = d.Chunks();
    // The grid has 61 x 61 = 3721 vertices; at no more than 100 each, they need at least 38
    // chunks.
    EXPECT_GT(chunks->size(), 37u);
    EXPECT_EQ(Occurrences(*chunks, d.vertices.size()), std::vector<int>(d.vertices.size(), 1));
    for (const DeformChunk& c : *chunks) {
        EXPECT_FALSE(c.vertexIndexes.empty());
        EXPECT_LE(c.vertexIndexes.size(), 100u);
    }
}

TEST_F(ChunkSetUpTest, WithoutChunkingOneChunkHoldsEveryVertexInTheSharedMeshBox) {
    for (bool threading : {false, true}) {
        SCOPED_TRACE(threading ? "threaded" : "on the main thread");
        auto grid = engine::Primitives::Grid(8, 2.0f);
        auto& d = MakeDeformable(grid, threading);
        // Has to be set before the first step, which runs the set-up.
        d.useChunking = false;
        tw.Step();
        // In the threaded run a worker publishes the list, so it may not be there when the step
        // returns.
        d.WaitForWorkers();
        const auto chunks = d.Chunks();
        ASSERT_EQ(chunks->size(), 1u);
        // The box is the mesh's own, without the 1.01 enlargement that octants get.
        EXPECT_EQ((*chunks)[0].chunkBounds, grid->GetBounds());
        std::vector<int> all(81);
        for (int i = 0; i < 81; ++i)
            all[static_cast<size_t>(i)] = i;
        EXPECT_EQ((*chunks)[0].vertexIndexes, all);
    }
}

TEST_F(ChunkSetUpTest, AMeshWithoutVerticesHasNoChunkWithChunkingAndOneEmptyChunkWithout) {
    for (bool chunking : {true, false}) {
        SCOPED_TRACE(chunking);
        auto& d = MakeDeformable(std::make_shared<engine::Mesh>());
        d.useChunking = chunking;
        tw.Step();
        const auto chunks = d.Chunks();
        // Octants that receive no vertex produce no chunk, while the single chunk made without
        // chunking exists even when it is empty.
        ASSERT_EQ(chunks->size(), chunking ? 0u : 1u);
        if (!chunking) {
            EXPECT_TRUE((*chunks)[0].vertexIndexes.empty());
        }
        d.DeformAt({0, 0, 0}, {0, -30, 0}, -1); // Nothing to move; must not fail either.
        EXPECT_EQ(d.activeDeformations, 0);
    }
}

TEST_F(ChunkSetUpTest, AThreadedSetUpLeavesTheListEmptyUntilItsWorkerPublishes) {
    // Held before the component starts its worker, so nothing can be published early. Only EXPECT
    // checks stand between here and the release, because a failing ASSERT would return and skip
    // it.
    MeshDeformer::DeformWorker::SetHeld(true);
    auto& d = MakeDeformable(engine::Primitives::Grid(30, 3.0f), true);
    tw.Step(3);
    EXPECT_TRUE(d.Chunks()->empty());
    EXPECT_TRUE(d.WorkersBusy());
    // A strike meanwhile finds no chunk and moves nothing.
    d.DeformAt({0, 0, 0}, {0, -30, 0}, -1);
    EXPECT_EQ(d.vertices, d.DeformMesh()->Vertices());

    MeshDeformer::DeformWorker::SetHeld(false);
    d.WaitForWorkers();
    EXPECT_EQ(d.ChunkListsPublished(), 1u);
    // The strike moved nothing, so building again from the same vertices, box and limit must give
    // the worker's list, down to the order of the indexes.
    const auto expected = BuildChunks(d.vertices, d.DeformMesh()->GetBounds(), d.maxVertsPerChunk);
    ASSERT_TRUE(expected);
    ASSERT_EQ(d.Chunks()->size(), expected->size());
    for (size_t i = 0; i < expected->size(); ++i)
        EXPECT_EQ((*d.Chunks())[i].vertexIndexes, (*expected)[i].vertexIndexes);
}

TEST_F(ChunkSetUpTest, ASupersededSetUpNeverPublishes) {
    MeshDeformer::DeformWorker::SetHeld(true);
    auto& d = MakeDeformable(engine::Primitives::Grid(30, 3.0f), true);
    tw.Step();
    // Move every vertex into one corner octant, then start again: only the second set-up may publish.
    for (Vector3& v : d.vertices)
        v = Vector3{1.4f, 0, 1.4f} + v * 0.01f;
    // The first set-up is still held back at this point, so it is superseded before it could
    // publish.
    d.BeginChunkSetUp();
    MeshDeformer::DeformWorker::SetHeld(false);
    d.WaitForWorkers();
    // Further frames give a late result from the first set-up the chance to show up in the count.
    tw.Step(2);
    EXPECT_EQ(d.ChunkListsPublished(), 1u);
    // The box is still the mesh's: every moved vertex lies in its first octant.
    size_t held = 0;
    for (const DeformChunk& c : *d.Chunks()) {
        // The unmoved grid spans -1.5 to 1.5, so a list from the first set-up would also have
        // chunks at negative x.
        EXPECT_GT(c.chunkBounds.center.x, 0.0f);
        held += c.vertexIndexes.size();
    }
    EXPECT_EQ(held, d.vertices.size());
}

} // namespace
} // namespace deform
