#pragma once

#include "engine/math/Bounds.h"

#include <vector>

namespace MeshDeformer {

/// A box in the mesh's local space and the vertices that lie in it, so that a dent visits only nearby vertices.
/// A published chunk list is never changed; a new set-up replaces it whole.
class DeformChunk {
public:
    /// Indexes into the deformer's vertex list; with chunking each vertex is in at most one chunk of a list.
    std::vector<int> vertexIndexes;
    engine::Bounds chunkBounds;
};

using ChunkList = std::vector<DeformChunk>;

} // namespace MeshDeformer
