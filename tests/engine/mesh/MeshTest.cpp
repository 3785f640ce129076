/*
 * Builds small meshes by hand and checks what Mesh derives from them: normals, tangents, bounds,
 * index ranges per sub-mesh, ids, versions and combined meshes. The tests call the matching
 * Recalculate method before they read normals, tangents or bounds, except after CombineMeshes and
 * Clear, which must leave these right by themselves. Normals are computed before tangents, as the
 * tangent checks need both. Expected values are literals or, for bounds with odd floats, a plain
 * fold that the mesh must match.
 */
#include "engine/mesh/Mesh.h"

#include "common/MathPrinters.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using testing::VectorNear;

/// A unit quad in the z = 0 plane facing -z (toward a viewer at negative z), uv u along +x and v along +y.
Mesh MakeQuad() {
    Mesh m;
    m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    m.SetUv({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    // Both triangles run clockwise seen from -z: the edges (0, 1, 0) and (1, 1, 0) cross to (0, 0,
    // -1), which is the normal the tangent and combine tests rely on.
    m.SetTriangles({0, 1, 2, 0, 2, 3}, 0);
    m.RecalculateNormals();
    return m;
}

struct FacingCase {
    std::string name;
    std::vector<Vector3> vertices;
    Vector3 facing;
};

TEST(MeshRecalculateNormals, FaceAlongCrossOfTheTwoEdges) {
    const std::vector<FacingCase> cases = {
        {"clockwise seen from -z", {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {0, 0, -1}},
        {"the same triangle reversed", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 0, 1}},
        {"floor seen from above", {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 0}},
        {"wall facing +x", {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {1, 0, 0}},
        {"large and off the origin", {{5, 5, 5}, {5, 5, 9}, {9, 5, 5}}, {0, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh m;
        m.SetVertices(c.vertices);
        m.SetTriangles({0, 1, 2}, 0);
        m.RecalculateNormals();
        ASSERT_EQ(m.Normals().size(), 3u);
        for (const Vector3& n : m.Normals())
            EXPECT_TRUE(VectorNear(n, c.facing, 1e-6f));
        const Vector3 a = c.vertices[0], b = c.vertices[1], cc = c.vertices[2];
        // Ties the table to the formula itself, so a mistaken row shows up apart from a mistaken
        // mesh. The floor row: (0, 0, 1) × (1, 0, 0) = (0, 1, 0).
        EXPECT_TRUE(VectorNear(Vector3::Cross(b - a, cc - a).Normalized(), c.facing, 1e-6f));
    }
}

TEST(MeshRecalculateNormals, WeighsSharedVerticesByFaceAreaAcrossSubMeshes) {
    // Vertex 0 is shared by a floor of area 2 (sub-mesh 0) and a wall facing -z of area 0.5 (sub-mesh 1).
    Mesh m;
    m.SetVertices({{0, 0, 0}, {0, 0, 2}, {2, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    m.SetSubMeshCount(2);
    m.SetTriangles({0, 1, 2}, 0);
    m.SetTriangles({0, 3, 4}, 1);
    m.RecalculateNormals();
    // The raw edge crosses are summed, (0, 4, 0) for the floor and (0, 0, -1) for the wall, each
    // as long as twice its area. Unit normals would weigh both the same and give the direction (0,
    // 1, -1).
    EXPECT_TRUE(VectorNear(m.Normals()[0], Vector3(0, 4, -1).Normalized(), 1e-6f));
    EXPECT_TRUE(VectorNear(m.Normals()[1], Vector3::Up(), 1e-6f));
    EXPECT_TRUE(VectorNear(m.Normals()[3], Vector3::Back(), 1e-6f));
}

TEST(MeshRecalculateBounds, CoversAllVerticesAndEachSubMeshItsOwn) {
    Mesh m;
    m.SetVertices({{-1, 0, 0}, {1, 2, 0}, {0, 0, 3}, {10, 10, 10}, {11, 10, 10}, {10, 12, 10}});
    m.SetSubMeshCount(2);
    m.SetTriangles({0, 1, 2}, 0);
    m.SetTriangles({3, 4, 5}, 1);
    m.RecalculateBounds();
    EXPECT_EQ(m.GetBounds().Min(), Vector3(-1, 0, 0));
    EXPECT_EQ(m.GetBounds().Max(), Vector3(11, 12, 10));
    // Sub-mesh bounds follow the indices, so the far vertices 3 to 5 widen the mesh's box but not
    // this one.
    EXPECT_EQ(m.GetSubMesh(0).bounds.Min(), Vector3(-1, 0, 0));
    EXPECT_EQ(m.GetSubMesh(0).bounds.Max(), Vector3(1, 2, 3));
    EXPECT_EQ(m.GetSubMesh(1).bounds, Bounds::FromMinMax({10, 10, 10}, {11, 12, 10}));

    Mesh empty;
    empty.RecalculateBounds();
    // No vertices must give a zero box, not one left inverted by a search that met no point.
    EXPECT_EQ(empty.GetBounds().Size(), Vector3::Zero());
}

/// The bounds as a fold of Vector3::Min / Max from the first vertex: the meaning the fast pass must keep.
Bounds FoldedBounds(const std::vector<Vector3>& v) {
    if (v.empty())
        return {};
    // The result takes on whatever Min and Max do with a not-a-number, including one in this first
    // vertex, so the test needs no bounds written by hand for such input.
    Vector3 mn = v[0], mx = v[0];
    for (const Vector3& p : v) {
        mn = Vector3::Min(mn, p);
        mx = Vector3::Max(mx, p);
    }
    return Bounds::FromMinMax(mn, mx);
}

/// Equal component by component, a not-a-number matching only another.
bool SameBounds(const Bounds& a, const Bounds& b) {
    // Infinite corners can end up as not-a-number here, since inf − inf has no value, and == is
    // false between two of those; hence the paired isnan check.
    const float x[] = {a.center.x, a.center.y, a.center.z, a.extents.x, a.extents.y, a.extents.z};
    const float y[] = {b.center.x, b.center.y, b.center.z, b.extents.x, b.extents.y, b.extents.z};
    for (int k = 0; k < 6; ++k)
        if (!(x[k] == y[k] || (std::isnan(x[k]) && std::isnan(y[k]))))
            return false;
    return true;
}

TEST(MeshRecalculateBounds, MatchesTheMinMaxFoldWithNotANumberAndInfiniteVertices) {
    const float nan = std::nanf("");
    const float inf = INFINITY;
    struct Case {
        const char* name;
        std::vector<Vector3> vertices;
    };
    std::vector<Vector3> ramp;
    // y falls and z never shrinks as i grows, so the last vertex sets the lowest y and the highest
    // z. At 11 vertices those are −10 and 25; a pass that dropped its leftover vertices would miss
    // them.
    for (int i = 0; i < 11; ++i)
        ramp.push_back({static_cast<float>(i % 4) - 1.5f, static_cast<float>(-i), static_cast<float>(i * i) * 0.25f});
    std::vector<Case> cases = {
        {"one vertex", {{1, -2, 3}}},
        {"a not-a-number first vertex is ignored", {{nan, nan, nan}, {1, 2, 3}, {-1, 0, 5}}},
        {"a not-a-number axis among numbers", {{1, nan, 0}, {2, 3, nan}, {nan, -4, 1}, {0, 0, 0}, {5, 1, -1}}},
        {"an axis with no number stays not a number", {{nan, 1, 2}, {nan, -1, 0}}},
        {"infinite vertices stay infinite", {{inf, 0, -inf}, {1, 2, 3}, {inf, -inf, 0}}},
        {"all vertices at infinity", {{inf, inf, -inf}, {inf, inf, -inf}}},
    };
    // Every remainder of the vertex count over the pass's lane width.
    for (size_t n = 2; n <= ramp.size(); ++n)
        cases.push_back({"ramp", std::vector<Vector3>(ramp.begin(), ramp.begin() + static_cast<long>(n))});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(c.vertices.size()) + " vertices");
        Mesh m;
        m.SetVertices(c.vertices);
        std::vector<int> all;
        for (int i = 0; i < static_cast<int>(c.vertices.size()); ++i)
            all.push_back(i);
        m.SetTriangles(all, 0);
        m.RecalculateBounds();
        const Bounds expected = FoldedBounds(c.vertices);
        EXPECT_TRUE(SameBounds(m.GetBounds(), expected));
        EXPECT_TRUE(SameBounds(m.GetSubMesh(0).bounds, expected)) << "a single range has the mesh's bounds";

        Mesh split = m;
        split.SetSubMeshCount(2);
        split.SetTriangles({}, 0);
        split.SetTriangles(all, 1);
        split.RecalculateBounds();
        EXPECT_TRUE(SameBounds(split.GetSubMesh(1).bounds, expected)) << "ranges of several are bounded apart";
        EXPECT_EQ(split.GetSubMesh(0).bounds, Bounds{}) << "an empty range has empty bounds";
    }
}

struct TangentCase {
    std::string name;
    std::vector<Vector2> uv;
    Vector3 uDirection;
    Vector3 vDirection;
};

// The bitangent a shader rebuilds is Cross(normal, tangent.xyz) · w; it must follow +v on the surface.
TEST(MeshRecalculateTangents, FollowUAndCarryTheSignThatRebuildsV) {
    // In the turned row u is 0 at (0, 0, 0) and 1 at (0, 1, 0), so the tangent is +y; v drops from
    // 1 to 0 along x, so the bitangent is -x.
    const std::vector<TangentCase> cases = {
        {"plain", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {1, 0, 0}, {0, 1, 0}},
        {"mirrored u", {{1, 0}, {1, 1}, {0, 1}, {0, 0}}, {-1, 0, 0}, {0, 1, 0}},
        {"mirrored v", {{0, 1}, {0, 0}, {1, 0}, {1, 1}}, {1, 0, 0}, {0, -1, 0}},
        {"turned a quarter", {{0, 1}, {1, 1}, {1, 0}, {0, 0}}, {0, 1, 0}, {-1, 0, 0}},
    };
    std::vector<float> signs;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh m = MakeQuad();
        m.SetUv(c.uv);
        m.RecalculateTangents();
        ASSERT_EQ(m.Tangents().size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            const Vector4 t = m.Tangents()[i];
            const Vector3 n = m.Normals()[i];
            EXPECT_TRUE(std::fabs(t.w) == 1.0f) << t.w;
            EXPECT_TRUE(VectorNear(t.Xyz(), c.uDirection, 1e-5f));
            // For the plain row n × t = (0, 0, -1) × (1, 0, 0) = (0, -1, 0), so w must be -1 to
            // reach +y; with u mirrored the cross is already +y and w is 1.
            EXPECT_TRUE(VectorNear(Vector3::Cross(n, t.Xyz()) * t.w, c.vDirection, 1e-5f));
        }
        signs.push_back(m.Tangents()[0].w);
    }
    // A mirrored mapping flips the handedness; a turned one does not.
    EXPECT_EQ(signs[1], -signs[0]);
    EXPECT_EQ(signs[2], -signs[0]);
    EXPECT_EQ(signs[3], signs[0]);
}

TEST(MeshRecalculateTangents, WithoutUvsStillGivesUnitTangentsInTheSurface) {
    Mesh m = MakeQuad();
    // With no uv there is no u direction to follow, so the test asks only for what any tangent
    // must have: unit length, a right angle to the normal and w of ±1.
    m.SetUv({});
    m.RecalculateTangents();
    ASSERT_EQ(m.Tangents().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const Vector4 t = m.Tangents()[i];
        EXPECT_NEAR(t.Xyz().Magnitude(), 1.0f, 1e-5f);
        EXPECT_NEAR(Vector3::Dot(t.Xyz(), m.Normals()[i]), 0.0f, 1e-5f);
        EXPECT_TRUE(std::fabs(t.w) == 1.0f);
    }
}

TEST(MeshSubMeshes, SetTrianglesReplacesOneRangeAndKeepsTheOthers) {
    Mesh m;
    m.SetVertices(std::vector<Vector3>(9));
    m.SetSubMeshCount(3);
    // The calls come out of order, yet the ranges must lie in sub-mesh order in the shared index
    // list.
    m.SetTriangles({6, 7, 8}, 2);
    m.SetTriangles({0, 1, 2}, 0);
    m.SetTriangles({3, 4, 5, 5, 4, 3}, 1);
    EXPECT_THAT(m.GetTriangles(0), ElementsAre(0, 1, 2));
    EXPECT_THAT(m.GetTriangles(1), ElementsAre(3, 4, 5, 5, 4, 3));
    EXPECT_THAT(m.GetTriangles(2), ElementsAre(6, 7, 8));
    EXPECT_THAT(m.GetAllTriangles(), ElementsAre(0, 1, 2, 3, 4, 5, 5, 4, 3, 6, 7, 8));

    // Growing the first range and emptying the middle one leave the last intact.
    m.SetTriangles({0, 1, 2, 2, 1, 0, 0, 2, 1}, 0);
    m.SetTriangles({}, 1);
    EXPECT_THAT(m.GetTriangles(0), ElementsAre(0, 1, 2, 2, 1, 0, 0, 2, 1));
    EXPECT_THAT(m.GetTriangles(1), IsEmpty());
    EXPECT_THAT(m.GetTriangles(2), ElementsAre(6, 7, 8));
    // Nine indices of range 0 and none of range 1 come first, so range 2 starts at 9 and the list
    // holds 9 + 0 + 3 = 12.
    EXPECT_EQ(m.GetSubMesh(2).indexStart, 9);
    EXPECT_EQ(m.RawIndices().size(), 12u);
}

TEST(MeshSubMeshes, SetSubMeshCountKeepsRangesThatFit) {
    Mesh m;
    m.SetVertices(std::vector<Vector3>(9));
    m.SetSubMeshCount(3);
    m.SetTriangles({0, 1, 2}, 0);
    m.SetTriangles({3, 4, 5}, 1);
    m.SetTriangles({6, 7, 8}, 2);

    // Dropping a range also drops its indices, so the 6, 7, 8 must not come back when the count
    // grows again.
    m.SetSubMeshCount(2);
    EXPECT_EQ(m.SubMeshCount(), 2);
    EXPECT_THAT(m.GetTriangles(0), ElementsAre(0, 1, 2));
    EXPECT_THAT(m.GetTriangles(1), ElementsAre(3, 4, 5));
    EXPECT_THAT(m.GetAllTriangles(), ElementsAre(0, 1, 2, 3, 4, 5));

    m.SetSubMeshCount(4);
    EXPECT_EQ(m.SubMeshCount(), 4);
    EXPECT_THAT(m.GetTriangles(1), ElementsAre(3, 4, 5));
    EXPECT_THAT(m.GetTriangles(3), IsEmpty());
    m.SetTriangles({8, 7, 6}, 3);
    EXPECT_THAT(m.GetAllTriangles(), ElementsAre(0, 1, 2, 3, 4, 5, 8, 7, 6));
}

TEST(MeshVersion, ChangesWithEveryEdit) {
    Mesh m;
    auto v = m.Version();
    m.SetVertices({{0, 0, 0}});
    EXPECT_GT(m.Version(), v);
    v = m.Version();
    m.SetTriangles({0, 0, 0}, 0);
    EXPECT_GT(m.Version(), v);
    v = m.Version();
    m.RecalculateNormals();
    EXPECT_GT(m.Version(), v);
}

TEST(MeshId, IsUniqueAndACopyGetsItsOwn) {
    const Mesh a = MakeQuad();
    const Mesh b = MakeQuad();
    EXPECT_NE(a.Id(), b.Id());
    const Mesh copy = a;
    EXPECT_NE(copy.Id(), a.Id());
    EXPECT_EQ(copy.Vertices().size(), a.Vertices().size());
    EXPECT_THAT(copy.GetAllTriangles(), ElementsAreArray(a.GetAllTriangles()));

    Mesh target;
    const auto targetId = target.Id();
    const auto targetVersion = target.Version();
    // Assignment differs from copying: the target keeps its identity and signals the new contents
    // through a higher version, so whoever remembers both id and version notices the change.
    target = a;
    EXPECT_EQ(target.Id(), targetId);
    EXPECT_GT(target.Version(), targetVersion);
    EXPECT_EQ(target.VertexCount(), 4);
}

// A floor triangle facing +y, held by shared_ptr because that is how the combine tests hand over
// their sources.
std::shared_ptr<Mesh> MakeTriangle() {
    auto m = std::make_shared<Mesh>();
    m->SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}});
    m->SetUv({{0, 0}, {0, 1}, {1, 0}});
    m->SetTriangles({0, 1, 2}, 0);
    m->RecalculateNormals();
    return m;
}

TEST(MeshCombineMeshes, PlacesEachMeshByItsMatrixIntoOneSubMesh) {
    const auto tri = MakeTriangle();
    const auto quad = std::make_shared<Mesh>(MakeQuad());
    const Matrix4x4 moveRight = Matrix4x4::Translate({10, 0, 0});
    const Matrix4x4 turnAndGrow = Matrix4x4::TRS({0, 5, 0}, Quaternion::Euler(0, 90, 0), {2, 2, 2});

    Mesh combined;
    // This old vertex must vanish: the count below is 3 + 4, and the bounds stay well short of 99.
    combined.SetVertices({{99, 99, 99}});
    combined.CombineMeshes({{tri, 0, moveRight}, {quad, 0, turnAndGrow}});

    ASSERT_EQ(combined.VertexCount(), 7);
    EXPECT_EQ(combined.SubMeshCount(), 1);
    // The quad's 0, 1, 2, 0, 2, 3 are shifted by the three triangle vertices placed before them.
    EXPECT_THAT(combined.GetTriangles(0), ElementsAre(0, 1, 2, 3, 4, 5, 3, 5, 6));
    EXPECT_EQ(combined.Vertices()[1], Vector3(10, 0, 1));
    // Quad vertex (1, 1, 0) grows to (2, 2, 0), turns to (0, 2, -2) and rises by 5.
    EXPECT_TRUE(VectorNear(combined.Vertices()[5], {0, 7, -2}, 1e-5f));
    EXPECT_TRUE(VectorNear(combined.Normals()[0], Vector3::Up(), 1e-6f));
    // The quad faced -z; turned by 90 degrees it faces -x, and its normals stay unit length.
    EXPECT_TRUE(VectorNear(combined.Normals()[4], Vector3::Left(), 1e-5f));
    EXPECT_EQ(combined.Uv().size(), 7u);
    EXPECT_EQ(combined.Uv()[5], Vector2(1, 1));
    // Read without a RecalculateBounds call, so combining has to set the box. The triangle spans x
    // 10 to 11 and z 0 to 1, the quad y 5 to 7 and z -2 to 0.
    EXPECT_EQ(combined.GetBounds().Min(), Vector3(0, 0, -2));
    EXPECT_EQ(combined.GetBounds().Max(), Vector3(11, 7, 1));
}

TEST(MeshCombineMeshes, KeepsNormalsPerpendicularUnderNonUniformScale) {
    // A slanted face scaled along x: transformed normals must match the face recomputed after the scale.
    auto slanted = std::make_shared<Mesh>();
    slanted->SetVertices({{0, 0, 0}, {0, 0, 1}, {1, -1, 0}});
    slanted->SetTriangles({0, 1, 2}, 0);
    slanted->RecalculateNormals();

    Mesh combined;
    // The face normal points along (1, 1, 0). Scaling it like a position would give (3, 1, 0), but
    // the stretched face has edges (0, 0, 1) and (3, -1, 0), whose cross is (1, 3, 0).
    combined.CombineMeshes({{slanted, 0, Matrix4x4::Scale({3, 1, 1})}});
    Mesh recomputed = combined;
    recomputed.RecalculateNormals();
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(VectorNear(combined.Normals()[i], recomputed.Normals()[i], 1e-5f));
}

TEST(MeshCombineMeshes, TakesTheChosenSubMeshOrKeepsInstancesApart) {
    auto two = std::make_shared<Mesh>();
    two->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {2, 0, 0}});
    two->SetSubMeshCount(2);
    two->SetTriangles({0, 1, 2}, 0);
    two->SetTriangles({1, 3, 2}, 1);

    Mesh picked;
    picked.CombineMeshes({{two, 1, Matrix4x4::Identity()}, {two, 0, Matrix4x4::Translate({0, 0, 5})}});
    EXPECT_EQ(picked.SubMeshCount(), 1);
    // Each instance brings all four vertices, used or not, so the second one's indices start at 4
    // rather than 3.
    EXPECT_THAT(picked.GetTriangles(0), ElementsAre(1, 3, 2, 4, 5, 6));

    Mesh apart;
    apart.CombineMeshes({{two, 1, Matrix4x4::Identity()}, {two, 0, Matrix4x4::Translate({0, 0, 5})}}, false);
    EXPECT_EQ(apart.SubMeshCount(), 2);
    EXPECT_THAT(apart.GetTriangles(0), ElementsAre(1, 3, 2));
    EXPECT_THAT(apart.GetTriangles(1), ElementsAre(4, 5, 6));
    // Vertex 3 at x = 2 belongs to no triangle of the chosen sub-mesh, so the box ends at x = 1.
    EXPECT_EQ(apart.GetSubMesh(1).bounds, Bounds::FromMinMax({0, 0, 5}, {1, 1, 5}));
}

TEST(MeshClear, LeavesOneEmptySubMesh) {
    Mesh m = MakeQuad();
    // Gives the quad a box of size (1, 1, 0) first, so the zero size below shows that Clear resets
    // it.
    m.RecalculateBounds();
    m.Clear();
    EXPECT_EQ(m.VertexCount(), 0);
    EXPECT_EQ(m.SubMeshCount(), 1);
    EXPECT_THAT(m.GetAllTriangles(), IsEmpty());
    EXPECT_EQ(m.GetBounds().Size(), Vector3::Zero());
}

} // namespace
} // namespace engine
