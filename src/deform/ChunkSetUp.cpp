/*
 * Sorts vertex indexes into boxes, reading the positions and never moving them. BuildChunks puts a
 * vertex into the first of eight octants that contains it, then hands crowded octants to Split,
 * which halves a box recursively until its vertices fit the limit or the depth runs out.
 * SplitChunk enters the same recursion for one given chunk. The lists are returned by value, so a
 * caller on a worker thread decides itself whether to publish them.
 */
#include "deform/ChunkSetUp.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <utility>

namespace MeshDeformer {

using engine::Bounds;
using engine::Vector3;

namespace {

/// How many vertices a worker handles between two looks at its stop flag.
constexpr int kStopCheckEvery = 4096;

bool Stopped(const std::atomic<bool>* stop) {
    return stop && stop->load(std::memory_order_relaxed);
}

int LongestAxis(Vector3 size) {
    // The strict comparison keeps the earlier axis on a tie: (2, 3, 3) gives 1.
    int axis = 0;
    for (int i = 1; i < 3; ++i)
        if (std::fabs(size[i]) > std::fabs(size[axis]))
            axis = i;
    return axis;
}

void Append(ChunkList& to, ChunkList&& from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

ChunkList Split(const DeformChunk& chunk, std::span<const Vector3> vertices, std::size_t limit, int depth,
                const std::atomic<bool>* stop) {
    // The empty list loses this chunk's vertices, so a result obtained after a stop is incomplete;
    // BuildChunks discards it by checking the flag again.
    if (Stopped(stop))
        return {};
    const Vector3 size = chunk.chunkBounds.Size();
    const int axis = LongestAxis(size);
    const float e = size[axis];
    Vector3 halfSize = size;
    // With e = 1.8 the halves are 1.0 long and centred at +0.45 and -0.45, so they span -0.05 to
    // 0.95 and -0.95 to 0.05: they overlap by 0.1 around the middle.
    halfSize[axis] = e / 1.8f;
    Vector3 offset;
    offset[axis] = 0.25f * e;

    ChunkList result(2);
    DeformChunk& a = result[0];
    DeformChunk& b = result[1];
    a.chunkBounds = Bounds(chunk.chunkBounds.center + offset, halfSize);
    b.chunkBounds = Bounds(chunk.chunkBounds.center - offset, halfSize);
    for (int index : chunk.vertexIndexes) {
        // The range check comes first so that a bad index never reads the vertices; such an index
        // goes to B. A vertex in the overlap goes to A alone.
        const bool inA = index >= 0 && static_cast<std::size_t>(index) < vertices.size() &&
                         a.chunkBounds.Contains(vertices[static_cast<std::size_t>(index)]);
        // A vertex that neither half contains still goes to B, so that no vertex is dropped.
        (inA ? a : b).vertexIndexes.push_back(index);
    }

    const bool deeper = depth + 1 < kMaxSplitDepth;
    const bool splitA = deeper && a.vertexIndexes.size() > limit;
    const bool splitB = deeper && b.vertexIndexes.size() > limit;
    ChunkList fromA, fromB;
    if (splitA)
        fromA = Split(a, vertices, limit, depth + 1, stop);
    if (splitB)
        fromB = Split(b, vertices, limit, depth + 1, stop);
    // B is erased before A, while index 1 still means B. Both recursive calls are already done,
    // because erasing invalidates the references a and b.
    if (splitB)
        result.erase(result.begin() + 1);
    if (splitA)
        result.erase(result.begin());
    Append(result, std::move(fromA));
    Append(result, std::move(fromB));
    std::erase_if(result, [](const DeformChunk& c) { return c.vertexIndexes.empty(); });
    return result;
}

std::size_t Limit(int maxVertsPerChunk) {
    // Clamping before the cast matters: a negative limit would wrap to a huge unsigned value and
    // nothing would be split.
    return static_cast<std::size_t>(std::max(maxVertsPerChunk, 1));
}

} // namespace

ChunkList SplitChunk(const DeformChunk& chunk, std::span<const Vector3> vertices, int maxVertsPerChunk,
                     const std::atomic<bool>* stop) {
    return Split(chunk, vertices, Limit(maxVertsPerChunk), 0, stop);
}

std::optional<ChunkList> BuildChunks(std::span<const Vector3> vertices, Bounds box, int maxVertsPerChunk,
                                     const std::atomic<bool>* stop) {
    // For a side of 2, s is 2.02 and h is 1.01, so the octants span -1.01 to 0 and 0 to 1.01 about
    // the centre.
    const Vector3 s = box.Size() * 1.01f;
    const Vector3 h = s * 0.5f;
    const Vector3 c0 = box.center + s * 0.25f;
    // x outermost, then y, then z, each upper half first: a vertex on a shared face goes to the earlier octant.
    static constexpr float kOffsets[8][3] = {{0, 0, 0},  {0, 0, -1},  {0, -1, 0},  {0, -1, -1},
                                             {-1, 0, 0}, {-1, 0, -1}, {-1, -1, 0}, {-1, -1, -1}};
    DeformChunk octants[8];
    for (int k = 0; k < 8; ++k) {
        const Vector3 offset{kOffsets[k][0] * h.x, kOffsets[k][1] * h.y, kOffsets[k][2] * h.z};
        octants[k].chunkBounds = Bounds(c0 + offset, h);
    }
    const int count = static_cast<int>(vertices.size());
    for (int i = 0; i < count; ++i) {
        if (i % kStopCheckEvery == 0 && Stopped(stop))
            return std::nullopt;
        const Vector3 p = vertices[static_cast<std::size_t>(i)];
        for (DeformChunk& octant : octants)
            if (octant.chunkBounds.Contains(p)) {
                octant.vertexIndexes.push_back(i);
                break;
            }
    }

    const std::size_t limit = Limit(maxVertsPerChunk);
    // Octants within the limit keep their order in front; the pieces of split ones follow.
    ChunkList kept, split;
    for (DeformChunk& octant : octants) {
        if (octant.vertexIndexes.empty())
            continue;
        if (octant.vertexIndexes.size() > limit)
            Append(split, Split(octant, vertices, limit, 0, stop));
        else
            kept.push_back(std::move(octant));
    }
    if (Stopped(stop))
        return std::nullopt;
    Append(kept, std::move(split));
    return kept;
}

ChunkList SingleChunk(int vertexCount, Bounds bounds) {
    ChunkList list(1);
    list[0].chunkBounds = bounds;
    // A negative count still yields one chunk, with no vertices.
    list[0].vertexIndexes.resize(static_cast<std::size_t>(std::max(vertexCount, 0)));
    for (int i = 0; i < vertexCount; ++i)
        list[0].vertexIndexes[static_cast<std::size_t>(i)] = i;
    return list;
}

} // namespace MeshDeformer
