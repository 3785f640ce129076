/*
 * Checks each editing step of MeshBuilder on small hand-built vertex lists: projecting UVs into a
 * texture rectangle, flipping faces, welding near-duplicates, deriving tangents and converting to
 * and from engine meshes. Triangles are flat index triples into parallel vertex, UV, normal and
 * tangent lists, so many checks look at the indexes and the list lengths together. The projection
 * tests share a builder with a fixed reference box; the others fill their own. Several
 * expectations pin exact index order, so a faster or tidier implementation must still give the
 * same numbering.
 */
#include "slicing/MeshBuilder.h"

#include "engine/mesh/Primitives.h"

#include <gtest/gtest.h>

#include <cctype>
#include <limits>
#include <string>
#include <vector>

namespace slicing {
namespace {

using engine::Rect;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

// Projected UVs come out of float arithmetic, so they are compared per component with a small
// tolerance instead of for equality.
void ExpectNear(Vector2 actual, Vector2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-6f);
    EXPECT_NEAR(actual.y, expected.y, 1e-6f);
}

/// A builder over the unit reference box at the origin, one vertex per position, all facing +z.
MeshBuilder UnitBoxBuilder(const std::vector<Vector3>& positions, std::vector<int> triangles,
                           std::vector<Vector2> startUvs = {}) {
    MeshBuilder b;
    // Vertices beyond the end of startUvs get a zero UV, so the UV list is as long as the vertex
    // list, which ProjectUVs requires.
    for (size_t i = 0; i < positions.size(); ++i)
        b.AddVertex(positions[i], i < startUvs.size() ? startUvs[i] : Vector2{}, {0, 0, 1}, {1, 0, 0, 1});
    b.triangles = std::move(triangles);
    // The box is set by hand and not measured from the positions, so a flat triangle still has a
    // box with depth on all three axes and the expected values follow from position + 0.5.
    b.boundsCenter = {0, 0, 0};
    b.boundsSize = {1, 1, 1};
    return b;
}

TEST(MeshBuilderProjectUVs, ProjectsAlongTheDominantAxisAndMapsIntoTheRectangle) {
    // A triangle in the plane x = 0.5: x dominates, so uv = (q.z, q.y) with q = position + 0.5.
    MeshBuilder b = UnitBoxBuilder({{0.5f, 0.2f, -0.3f}, {0.5f, -0.4f, 0.1f}, {0.5f, 0.3f, 0.4f}}, {0, 1, 2});
    ASSERT_TRUE(b.ProjectUVs(Rect(0.5f, 0.0f, 0.5f, 0.5f)));
    // Here q = (1, 0.7, 0.2), so the projection is (0.2, 0.7) and the rectangle maps it to (0.5 +
    // 0.5 * 0.2, 0.5 * 0.7).
    ExpectNear(b.uvs[0], {0.6f, 0.35f});
    ExpectNear(b.uvs[1], {0.5f + 0.5f * 0.6f, 0.5f * 0.1f});
    ExpectNear(b.uvs[2], {0.5f + 0.5f * 0.9f, 0.5f * 0.8f});

    // The whole-texture rectangle leaves the projection as it is.
    ASSERT_TRUE(b.ProjectUVs(Rect(0, 0, 1, 1)));
    // The result is (0.2, 0.7) and not the (0.6, 0.35) left by the first call, which shows that a
    // projected triangle starts again from its positions and not from its stored UVs.
    ExpectNear(b.uvs[0], {0.2f, 0.7f});
}

TEST(MeshBuilderProjectUVs, AVertexSharedByTwoTrianglesKeepsTheLaterProjection) {
    // Triangle 0 lies in x = 0.25 (projects to z, y); triangle 1 lies in y = 0.25 (projects to x, z).
    MeshBuilder b = UnitBoxBuilder({{0.25f, 0.25f, 0.25f},
                                    {0.25f, -0.25f, 0.25f},
                                    {0.25f, 0.25f, -0.25f},
                                    {-0.25f, 0.25f, 0.25f},
                                    {-0.25f, 0.25f, -0.25f}},
                                   {0, 1, 2, 0, 3, 4});
    ASSERT_TRUE(b.ProjectUVs(Rect(0, 0, 1, 1)));
    ExpectNear(b.uvs[0], {0.75f, 0.75f}); // (q.x, q.z) of the second triangle
    ExpectNear(b.uvs[1], {0.75f, 0.25f}); // (q.z, q.y) of the first
    // Only the second triangle uses this vertex: q = (0.25, 0.75, 0.75), and dropping y leaves
    // (0.25, 0.75).
    ExpectNear(b.uvs[3], {0.25f, 0.75f});
}

TEST(MeshBuilderProjectUVs, TiedAxesKeepTheUvsButStillMapThem) {
    // Triangle 0 faces along (1, 0, 1), so x and z tie; triangle 1 has zero area.
    const Vector3 p{0.1f, 0.1f, 0.1f};
    MeshBuilder b = UnitBoxBuilder({{0, 0, 0}, {0, 0.5f, 0}, {0.25f, 0, -0.25f}, p, p, p}, {0, 1, 2, 3, 4, 5},
                                   {{0, 0}, {1, 1}, {0.5f, 0.25f}, {0, 0}, {0, 0}, {0, 0}});
    ASSERT_TRUE(b.ProjectUVs(Rect(0.5f, 0.25f, 0.5f, 0.5f)));
    ExpectNear(b.uvs[0], {0.5f, 0.25f});
    ExpectNear(b.uvs[1], {1.0f, 0.75f});
    // The starting UV (0.5, 0.25) is only scaled and shifted: 0.5 + 0.5 * 0.5 = 0.75 and 0.25 +
    // 0.5 * 0.25 = 0.375.
    ExpectNear(b.uvs[2], {0.75f, 0.375f});
    for (size_t i = 3; i < 6; ++i)
        ExpectNear(b.uvs[i], {0.5f, 0.25f});
}

TEST(MeshBuilderProjectUVs, FewerThanThreeIndexesChangeNothing) {
    for (const std::vector<int>& tris : {std::vector<int>{}, {0}, {0, 1}}) {
        SCOPED_TRACE(tris.size());
        MeshBuilder b = UnitBoxBuilder({{0.5f, 0.2f, -0.3f}, {0.5f, -0.4f, 0.1f}}, tris, {{0.1f, 0.2f}, {0.3f, 0.4f}});
        // Having no whole triangle counts as success, and the rectangle is not applied either:
        // mapping the first UV would have given (0.55, 0.6).
        EXPECT_TRUE(b.ProjectUVs(Rect(0.5f, 0.5f, 0.5f, 0.5f)));
        EXPECT_EQ(b.uvs[0], Vector2(0.1f, 0.2f));
        EXPECT_EQ(b.uvs[1], Vector2(0.3f, 0.4f));
    }
}

TEST(MeshBuilderProjectUVs, RefusesTooFewUvsAndAFlatOrBrokenReferenceBox) {
    // One way to make the input unusable: a replacement box size, or a UV list one entry short.
    struct Case {
        const char* label;
        Vector3 size;
        bool dropUv;
    };
    // NaN compares false with everything, so a guard written as "size <= 0" would let it through;
    // infinity would pass a plain "greater than zero" check.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const Case& c : {Case{"uvs fewer than vertices", {1, 1, 1}, true}, Case{"zero depth", {1, 1, 0}, false},
                          Case{"zero width", {0, 1, 1}, false}, Case{"not a number", {1, nan, 1}, false},
                          Case{"infinite", {1, 1, inf}, false}}) {
        SCOPED_TRACE(c.label);
        MeshBuilder b = UnitBoxBuilder({{0.5f, 0.2f, -0.3f}, {0.5f, -0.4f, 0.1f}, {0.5f, 0.3f, 0.4f}}, {0, 1, 2},
                                       {{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}});
        b.boundsSize = c.size;
        if (c.dropUv)
            b.uvs.pop_back();
        // Copied after the entry is dropped, so the comparison shows that a refused call leaves
        // the list as it was, including its shorter length.
        const std::vector<Vector2> before = b.uvs;
        EXPECT_FALSE(b.ProjectUVs(Rect(0.5f, 0.5f, 0.5f, 0.5f)));
        // Fatal on purpose: the loop below indexes both lists by the old length.
        ASSERT_EQ(b.uvs.size(), before.size());
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(b.uvs[i], before[i]);
    }
}

TEST(MeshBuilderFlipFaces, ReversesWindingNegatesNormalsAndSetsTangentSign) {
    MeshBuilder b;
    b.AddVertex({0, 0, 0}, {}, {0, 0, 1}, {1, 0, 0, 1});
    b.AddVertex({1, 0, 0}, {}, {0, 1, 0}, {1, 0, 0, -1});
    b.AddVertex({0, 1, 0}, {}, {1, 0, 0}, {0, 1, 0, 1});
    b.AddVertex({1, 1, 0}, {}, {0, 0, 1}, {0, 0, 1, 1});
    b.triangles = {0, 1, 2, 2, 1, 3, 3};
    // Each triple keeps its first index and swaps the other two, so (2, 1, 3) becomes (2, 3, 1).
    b.FlipFaces();
    // The trailing index belongs to no whole triangle and stays.
    EXPECT_EQ(b.triangles, (std::vector<int>{0, 2, 1, 2, 3, 1, 3}));
    EXPECT_EQ(b.normals[0], Vector3(0, 0, -1));
    EXPECT_EQ(b.normals[2], Vector3(-1, 0, 0));
    EXPECT_EQ(b.tangents[0], Vector4(1, 0, 0, -1));
    // This tangent started with w = -1 and keeps it, where a negation would have given +1.
    EXPECT_EQ(b.tangents[1], Vector4(1, 0, 0, -1));

    // A second flip restores the winding and the normals but not the tangents, whose w stays at
    // -1, so flipping twice is not a full undo.
    b.FlipFaces();
    EXPECT_EQ(b.triangles, (std::vector<int>{0, 1, 2, 2, 1, 3, 3}));
    EXPECT_EQ(b.normals[0], Vector3(0, 0, 1));
    EXPECT_EQ(b.tangents[3], Vector4(0, 0, 1, -1)); // set, not negated
}

// The second vertex of a pair, described by how it differs from the first, and whether the two
// should become one.
struct WeldPair {
    const char* label;
    Vector3 offset;
    Vector2 uvOffset;
    Vector3 secondNormal;
    bool merges;
};

class MeshBuilderWeldPair : public ::testing::TestWithParam<WeldPair> {};

TEST_P(MeshBuilderWeldPair, MergesOnlyWhenPositionUvAndNormalAllAgree) {
    const WeldPair& c = GetParam();
    MeshBuilder b;
    b.AddVertex({1, 2, 3}, {0.5f, 0.5f}, {0, 0, 1}, {1, 0, 0, 1});
    // The tangent differs on purpose in every case: it takes no part in the match, so it must not
    // prevent a merge.
    b.AddVertex(Vector3(1, 2, 3) + c.offset, Vector2(0.5f, 0.5f) + c.uvOffset, c.secondNormal, {0, 1, 0, -1});
    // A distant third vertex shows the renumbering: after a merge its index drops from 2 to 1.
    b.AddVertex({5, 5, 5}, {0, 0}, {0, 1, 0}, {1, 0, 0, 1});
    b.triangles = {0, 1, 2};
    b.WeldVertices(0.001f);
    if (c.merges) {
        ASSERT_EQ(b.VertexCount(), 2);
        EXPECT_EQ(b.triangles, (std::vector<int>{0, 0, 1}));
        EXPECT_EQ(b.tangents[0], Vector4(1, 0, 0, 1)); // the survivor keeps its own attributes
    } else {
        EXPECT_EQ(b.VertexCount(), 3);
        EXPECT_EQ(b.triangles, (std::vector<int>{0, 1, 2}));
    }
    // Whether or not a vertex was removed, the four lists must stay equally long, because one
    // index addresses them all.
    EXPECT_EQ(b.uvs.size(), b.vertices.size());
    EXPECT_EQ(b.normals.size(), b.vertices.size());
    EXPECT_EQ(b.tangents.size(), b.vertices.size());
}

// The cases sit on both sides of each limit. Distances are compared squared: 0.0009 gives 8.1e-7,
// below the 1e-6 of a 0.001 threshold, while 0.0011 gives 1.21e-6. Normals need a dot product
// above 0.999, which 2 degrees (0.9994) reaches and 5 degrees (0.9962) does not.
INSTANTIATE_TEST_SUITE_P(
    Examples, MeshBuilderWeldPair,
    ::testing::Values(WeldPair{"0.0009 apart", {0.0009f, 0, 0}, {}, {0, 0, 1}, true},
                      WeldPair{"0.0011 apart", {0, 0.0011f, 0}, {}, {0, 0, 1}, false},
                      WeldPair{"normals 5 degrees apart", {}, {}, {0, 0.0871557f, 0.9961947f}, false},
                      WeldPair{"normals 2 degrees apart", {}, {}, {0, 0.0348995f, 0.9993908f}, true},
                      WeldPair{"uvs 0.002 apart", {}, {0.002f, 0}, {0, 0, 1}, false}),
    [](const ::testing::TestParamInfo<WeldPair>& param) {
        // GoogleTest accepts only letters, digits and underscores in parameter names, so "0.0009
        // apart" becomes "0_0009_apart". Labels must still differ after this replacement, since
        // duplicate names are rejected.
        std::string name = param.param.label;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(MeshBuilderWeld, RenamesMergedIndexesAndLowersTheOnesAbove) {
    MeshBuilder b;
    b.AddVertex({0, 0, 0}, {}, {0, 0, 1}, {});
    b.AddVertex({1, 0, 0}, {}, {0, 0, 1}, {});
    b.AddVertex({0, 0, 0.0005f}, {}, {0, 0, 1}, {});
    b.AddVertex({2, 0, 0}, {}, {0, 0, 1}, {});
    b.triangles = {0, 1, 2, 2, 3, 1, 3};
    // Vertex 2 lies 0.0005 from vertex 0 and merges into it, so index 2 becomes 0 and index 3
    // becomes 2, while 0 and 1 stay.
    b.WeldVertices(0.001f);
    ASSERT_EQ(b.VertexCount(), 3);
    EXPECT_EQ(b.vertices[2], Vector3(2, 0, 0));
    // Degenerate triangles stay; a trailing index is renamed like the others.
    EXPECT_EQ(b.triangles, (std::vector<int>{0, 1, 0, 0, 2, 1, 2}));
}

// Three identical vertices end as two, not one. Merging vertex 1 into 0 moves the old vertex 2
// into slot 1, but the scan goes on at slot 2 and does not compare it with vertex 0 again.
// PairwiseWeld shows the same order of steps.
TEST(MeshBuilderWeld, AfterAMergeTheVertexMovedIntoItsSlotIsSkipped) {
    MeshBuilder b;
    for (int i = 0; i < 3; ++i)
        b.AddVertex({0, 0, 0}, {}, {0, 0, 1}, {});
    b.triangles = {0, 1, 2};
    b.WeldVertices(0.001f);
    EXPECT_EQ(b.VertexCount(), 2);
    EXPECT_EQ(b.triangles, (std::vector<int>{0, 0, 1}));
}

TEST(MeshBuilderTangentFromNormal, GivesTheInFacePartOfUpOrForward) {
    struct Case {
        Vector3 normal;
        Vector4 tangent;
    };
    // For a slanted normal the result is up minus its part along the normal: (0, 1, 0) - 0.6 * (0,
    // 0.6, 0.8) = (0, 0.64, -0.48). Its length is 0.8, so it is not normalized. For a normal
    // straight up or down nothing of up remains in the face, and forward takes its place.
    for (const Case& c : {Case{{0, 1, 0}, {0, 0, 1, 1}}, Case{{0, -1, 0}, {0, 0, 1, 1}}, Case{{0, 0, 1}, {0, 1, 0, 1}},
                          Case{{1, 0, 0}, {0, 1, 0, 1}}, Case{{0, 0.6f, 0.8f}, {0, 0.64f, -0.48f, 1}}}) {
        SCOPED_TRACE(::testing::Message() << c.normal.x << ", " << c.normal.y << ", " << c.normal.z);
        const Vector4 t = MeshBuilder::TangentFromNormal(c.normal);
        EXPECT_NEAR(t.x, c.tangent.x, 1e-6f);
        EXPECT_NEAR(t.y, c.tangent.y, 1e-6f);
        EXPECT_NEAR(t.z, c.tangent.z, 1e-6f);
        EXPECT_EQ(t.w, 1.0f);
    }
}

TEST(MeshBuilderMesh, ReadsEverySubMeshAndTheBoundsAndWritesOneSubMesh) {
    auto cube = engine::Primitives::Cube();
    const std::vector<int> all = cube->GetAllTriangles();
    // The cut at 18 falls between triangles, and reading the two submeshes in order must give back
    // the original list.
    const std::vector<int> firstHalf(all.begin(), all.begin() + 18), secondHalf(all.begin() + 18, all.end());
    cube->SetSubMeshCount(2);
    cube->SetTriangles(firstHalf, 0);
    cube->SetTriangles(secondHalf, 1);
    cube->RecalculateBounds();

    const MeshBuilder b(*cube);
    EXPECT_EQ(b.triangles, all);
    EXPECT_EQ(b.VertexCount(), 24);
    EXPECT_EQ(b.uvs.size(), 24u);
    EXPECT_EQ(b.tangents.size(), 24u);
    EXPECT_EQ(b.boundsSize, Vector3(1, 1, 1));
    EXPECT_EQ(b.boundsCenter, Vector3(0, 0, 0));

    auto mesh = b.ToMesh();
    EXPECT_EQ(mesh->SubMeshCount(), 1);
    EXPECT_EQ(mesh->GetTriangles(0), all);
    EXPECT_EQ(mesh->Tangents().size(), 24u);
    EXPECT_EQ(mesh->GetBounds().Size(), Vector3(1, 1, 1));
}

TEST(MeshBuilderMesh, ToMeshCopiesTheListsAndAllowsNoTriangles) {
    MeshBuilder b;
    b.AddVertex({1, 2, 3}, {0.5f, 0.5f}, {0, 1, 0}, {1, 0, 0, 1});
    auto mesh = b.ToMesh();
    // Changing and growing the builder after the conversion must not show in the mesh, which
    // therefore needs its own copies of the lists.
    b.vertices[0] = {9, 9, 9};
    b.AddVertex({}, {}, {}, {});
    ASSERT_EQ(mesh->VertexCount(), 1);
    EXPECT_EQ(mesh->Vertices()[0], Vector3(1, 2, 3));
    EXPECT_EQ(mesh->Uv()[0], Vector2(0.5f, 0.5f));
    EXPECT_TRUE(mesh->GetAllTriangles().empty());
}

} // namespace
} // namespace slicing
