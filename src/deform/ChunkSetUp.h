#pragma once

#include "deform/DeformChunk.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"

#include <atomic>
#include <optional>
#include <span>

namespace MeshDeformer {

/// Deepest split of one chunk: each level shortens the chunk's longest side by 1/1.8, so after this many levels
/// vertices closer than about a millionth of the box stay together. Vertices at one position can never be
/// separated; a chunk of them is kept whole at this depth.
inline constexpr int kMaxSplitDepth = 64;

/// Groups the vertices inside `box` (enlarged by 1.01 about its centre) into the box's octants, upper halves first
/// with x outermost, then splits every octant holding more than `maxVertsPerChunk` vertices. A vertex outside the
/// enlarged box belongs to no chunk. Returns nothing when `stop` was raised meanwhile.
std::optional<ChunkList> BuildChunks(std::span<const engine::Vector3> vertices, engine::Bounds box,
                                     int maxVertsPerChunk, const std::atomic<bool>* stop = nullptr);

/// Halves `chunk` across its longest side (x on a tie) into two overlapping boxes, again and again while a half
/// holds more than `maxVertsPerChunk` vertices. Every vertex of the chunk lands in exactly one result chunk; no
/// result chunk is empty. A limit below 1 counts as 1.
ChunkList SplitChunk(const DeformChunk& chunk, std::span<const engine::Vector3> vertices, int maxVertsPerChunk,
                     const std::atomic<bool>* stop = nullptr);

/// The chunk list without chunking: one chunk with every vertex, boxed by `bounds`.
ChunkList SingleChunk(int vertexCount, engine::Bounds bounds);

} // namespace MeshDeformer
