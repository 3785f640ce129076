/*
 * Compares MeshBuilder::WeldVertices with testing::PairwiseWeld, which supplies the reference
 * result, and accepts no difference in any vertex attribute or triangle index. Inputs come from a
 * seeded generator of crowded vertices, from out-of-range indexes added by hand, and from built-in
 * and stored meshes. ExpectSameWeld welds two copies of one input, so the input can be reused for
 * further thresholds.
 */
#include "PairwiseWeld.h"
#include "engine/assets/Resources.h"
#include "slicing/MeshBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace slicing {
namespace {

using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

/// Bit for bit, so that a different rounding or a moved not-a-number also counts as a difference.
template <class T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
    // The empty check is needed because data() of an empty vector may be null, which memcmp must
    // not be given even for zero bytes. Unlike ==, the byte comparison tells 0.0 from -0.0 and
    // lets a not-a-number equal its own copy.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

void ExpectSameWeld(const MeshBuilder& input, float threshold) {
    MeshBuilder fast = input, reference = input;
    fast.WeldVertices(threshold);
    testing::PairwiseWeld(reference, threshold);
    EXPECT_EQ(fast.VertexCount(), reference.VertexCount());
    EXPECT_TRUE(SameBits(fast.vertices, reference.vertices));
    EXPECT_TRUE(SameBits(fast.uvs, reference.uvs));
    EXPECT_TRUE(SameBits(fast.normals, reference.normals));
    EXPECT_TRUE(SameBits(fast.tangents, reference.tangents));
    EXPECT_EQ(fast.triangles, reference.triangles);
}

/// Three vertices per triangle, as a mesh exported without shared vertices.
MeshBuilder Unindexed(const MeshBuilder& b) {
    MeshBuilder out;
    // Drops an incomplete last triangle: 7 indexes give 7 / 3 * 3 = 6.
    const size_t count = b.triangles.size() / 3 * 3;
    for (size_t k = 0; k < count; ++k) {
        const auto i = static_cast<size_t>(b.triangles[k]);
        out.AddVertex(b.vertices[i], b.uvs[i], b.normals[i], b.tangents[i]);
        out.triangles.push_back(static_cast<int>(k));
    }
    return out;
}

/// Vertices crowded around a few sites so that matches come in runs and chains: jitter around the distance
/// threshold, uvs from a few values, normals within and beyond the angle limit, exact copies of the previous
/// vertex, and the odd non-finite position.
MeshBuilder Clustered(std::uint32_t seed, int vertexCount, int triangleCount) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> jitter(-0.0007f, 0.0007f);
    std::uniform_int_distribution<int> pick(0, 99);
    std::vector<Vector3> sites(static_cast<size_t>(vertexCount / 6 + 1));
    // Sites lie on a 0.0015 grid in x and y. With jitter up to 0.0007 either way, two vertices of
    // one site can be 0.0014 apart on an axis, beyond a 0.001 threshold, while those of
    // neighbouring sites can come as close as 0.0001.
    for (auto& s : sites)
        s = {std::round(unit(rng) * 20.0f) * 0.0015f, std::round(unit(rng) * 20.0f) * 0.0015f, unit(rng) * 0.001f};
    const Vector2 uvSites[] = {{0, 0}, {0.5f, 0.5f}, {0.5f, 0.5004f}};
    // The first three normals lean about 1.7 degrees further each, so the first and third are
    // about 3.4 degrees apart: neighbours may match where the two ends do not.
    const Vector3 normalSites[] = {{0, 0, 1}, {0, 0.03f, 0.99955f}, {0, 0.06f, 0.9982f}, {1, 0, 0}};
    std::uniform_int_distribution<size_t> site(0, sites.size() - 1);
    MeshBuilder b;
    for (int i = 0; i < vertexCount; ++i) {
        const int roll = pick(rng);
        // The first vertex has no predecessor to copy, hence i > 0. A copy gets new tangents, so
        // the output shows whose tangent the weld kept.
        if (i > 0 && roll < 25) {
            b.AddVertex(b.vertices.back(), b.uvs.back(), b.normals.back(), {unit(rng), unit(rng), 0, 1});
            continue;
        }
        Vector3 p = sites[site(rng)] + Vector3{jitter(rng), jitter(rng), jitter(rng)};
        if (roll == 99)
            p.x = std::numeric_limits<float>::quiet_NaN();
        else if (roll == 98)
            p.y = std::numeric_limits<float>::infinity();
        b.AddVertex(p, uvSites[static_cast<size_t>(pick(rng)) % 3] + Vector2{jitter(rng), 0},
                    normalSites[static_cast<size_t>(pick(rng)) % 4], {unit(rng), unit(rng), unit(rng), -1});
    }
    std::uniform_int_distribution<int> index(0, vertexCount - 1);
    for (int k = 0; k < triangleCount * 3; ++k)
        b.triangles.push_back(index(rng));
    return b;
}

TEST(WeldVerticesDifferential, MatchesThePairwiseScanOnRandomClusteredMeshes) {
    for (std::uint32_t seed = 1; seed <= 24; ++seed) {
        for (float threshold : {0.001f, 0.0005f, 0.004f, -0.001f}) {
            SCOPED_TRACE(::testing::Message() << "seed " << seed << ", threshold " << threshold);
            const MeshBuilder b = Clustered(seed, 150 + static_cast<int>(seed) * 25, 200);
            ExpectSameWeld(b, threshold);
        }
    }
}

TEST(WeldVerticesDifferential, MatchesThePairwiseScanAfterLargerAndSmallerWelds) {
    // A weld keeps its working memory for the next one: nothing of an earlier weld may show in a later one.
    for (int vertices : {3000, 200, 1200, 40, 3000}) {
        SCOPED_TRACE(::testing::Message() << vertices << " vertices");
        // The vertex count doubles as the seed, so the first and last rounds weld the same mesh,
        // before and after the smaller ones.
        ExpectSameWeld(Clustered(static_cast<std::uint32_t>(vertices), vertices, vertices / 2), 0.001f);
    }
}

TEST(WeldVerticesDifferential, MatchesThePairwiseScanAtTheEdgesOfTheThreshold) {
    const MeshBuilder b = Clustered(7, 500, 300);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float threshold : {0.0f, nan, 1e-30f, 0.05f, 10.0f, std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(threshold);
        ExpectSameWeld(b, threshold);
    }
}

TEST(WeldVerticesDifferential, RenamesIndexesOutsideTheVertexListAsThePairwiseScanDoes) {
    MeshBuilder b = Clustered(3, 200, 50);
    // The list holds 200 vertices, so valid indexes are 0 to 199; these three lie below, just past
    // and far past that range, and form one more whole triangle.
    b.triangles.insert(b.triangles.end(), {-1, 200, 450});
    ExpectSameWeld(b, 0.001f);
}

TEST(WeldVerticesDifferential, MatchesThePairwiseScanOnTheShippedMeshes) {
    std::vector<std::string> names = {"builtin:cube", "builtin:sphere", "builtin:cylinder", "builtin:plane",
                                      "builtin:quad"};
    const std::filesystem::path folder = std::filesystem::path(engine::Resources::AssetsRoot()) / "meshes";
    const std::string suffix = ".mesh.json";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string file = entry.path().filename().string();
        if (file.size() > suffix.size() && file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(file.substr(0, file.size() - suffix.size()));
    }
    // Five names are built in, so a sixth proves that the folder yielded a mesh file.
    ASSERT_GT(names.size(), 5u) << "no mesh files found below " << folder;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::string error;
        auto mesh = engine::Resources::LoadMesh(name, &error);
        ASSERT_TRUE(mesh) << error;
        const MeshBuilder indexed(*mesh);
        ExpectSameWeld(indexed, 0.001f);
        // Each corner now has its own vertex, so corners that shared one become exact duplicates
        // for the weld to find.
        const MeshBuilder flat = Unindexed(indexed);
        ExpectSameWeld(flat, 0.001f);
    }
}

} // namespace
} // namespace slicing
