#pragma once

#include "slicing/MeshBuilder.h"

#include <cstddef>

namespace slicing::testing {

/// The weld written as the plain pairwise scan it is defined by: quadratic, and rewriting the whole index list
/// for every merge. The reference that MeshBuilder::WeldVertices must reproduce exactly.
inline void PairwiseWeld(MeshBuilder& b, float threshold) {
    const float t2 = threshold * threshold;
    for (size_t a = 0; a < b.vertices.size(); ++a) {
        for (size_t j = a + 1; j < b.vertices.size(); ++j) {
            const bool match = (b.vertices[a] - b.vertices[j]).SqrMagnitude() < t2 &&
                               (b.uvs[a] - b.uvs[j]).SqrMagnitude() < t2 &&
                               engine::Vector3::Dot(b.normals[a], b.normals[j]) > 0.999f;
            if (!match)
                continue;
            const int removed = static_cast<int>(j);
            for (int& index : b.triangles) {
                if (index == removed)
                    index = static_cast<int>(a);
                if (index > removed)
                    --index;
            }
            b.vertices.erase(b.vertices.begin() + static_cast<long>(j));
            b.normals.erase(b.normals.begin() + static_cast<long>(j));
            b.tangents.erase(b.tangents.begin() + static_cast<long>(j));
            b.uvs.erase(b.uvs.begin() + static_cast<long>(j));
        }
    }
}

} // namespace slicing::testing
