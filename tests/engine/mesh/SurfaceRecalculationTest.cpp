/*
 * Checks that SurfaceRecalculation, driven in slices by repeated Advance calls, ends with exactly
 * the normals and tangents that Mesh computes in one go. The slice size may change the number of
 * calls but not a single bit of the result.
 */
#include "engine/mesh/SurfaceRecalculation.h"

#include "engine/mesh/Mesh.h"
#include "engine/mesh/Primitives.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace engine {
namespace {

template <class T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
    // Bytes are compared because operator== on Vector3 would hide small differences; memcmp is
    // skipped for empty vectors, whose data() may be null.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

TEST(SurfaceRecalculation, InSlicesOfAnySizeGivesTheMeshsOwnNormalsAndTangentsBitForBit) {
    struct Case {
        const char* name;
        std::shared_ptr<Mesh> mesh;
    };
    auto bumpy = Primitives::UvSphere(24, 12);
    std::vector<Vector3> moved = bumpy->Vertices();
    for (size_t i = 0; i < moved.size(); i += 3)
        moved[i] = moved[i] * 1.3f;
    bumpy->SetVertices(moved);
    auto withoutUv = Primitives::Grid(9, 2.0f);
    withoutUv->SetUv({});
    const std::vector<Case> cases = {
        {"a dented sphere", bumpy}, {"a grid without uv", withoutUv}, {"an empty mesh", std::make_shared<Mesh>()}};
    for (const Case& c : cases) {
        Mesh expected = *c.mesh;
        expected.RecalculateNormals();
        expected.RecalculateTangents();
        const std::vector<int> indices = c.mesh->GetAllTriangles();
        for (size_t slice : {size_t{1}, size_t{7}, size_t{500}, std::numeric_limits<size_t>::max()}) {
            SCOPED_TRACE(std::string(c.name) + ", slices of " + std::to_string(slice));
            SurfaceRecalculation work(c.mesh->Vertices(), indices, c.mesh->Uv());
            // Starts at 1 since the call that finishes never enters the loop body; the cap turns
            // endless work into a failed Done check.
            int calls = 1;
            while (!work.Advance(slice) && calls < 100000)
                ++calls;
            ASSERT_TRUE(work.Done());
            EXPECT_TRUE(SameBits(work.Normals(), expected.Normals()));
            EXPECT_TRUE(SameBits(work.Tangents(), expected.Tangents()));
            if (slice == 7 && !indices.empty()) {
                // For the grid, 162 triangles and 100 vertices give 1048 units, so at least 1048 /
                // 7 / 2 = 74 calls: Advance must not do all the work at once.
                const size_t units = 2 * (indices.size() / 3 + c.mesh->Vertices().size()) * 2;
                EXPECT_GE(static_cast<size_t>(calls), units / 7 / 2) << "each call does about its share";
            }
        }
    }
}

} // namespace
} // namespace engine
