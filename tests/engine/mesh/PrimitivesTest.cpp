/*
 * Runs the listed built-in meshes through one parameterised check of counts, facing and size, and
 * pins down the vertex order of Grid separately. A table row holds a factory, called when its test
 * runs, and the numbers expected of the mesh. Facing is judged by comparing the winding of a
 * triangle with its vertex normals, so the same check serves closed and flat shapes.
 */
#include "engine/mesh/Primitives.h"

#include "MathPrinters.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace engine {
namespace {

struct PrimitiveCase {
    const char* name;
    std::function<std::shared_ptr<Mesh>()> make;
    size_t vertices;
    size_t triangles;
    Vector3 boundsSize;
};

class BuiltinMesh : public ::testing::TestWithParam<PrimitiveCase> {};

// Every built-in mesh is drawn, collided with and dented: its triangles must face the way its normals point (the
// renderer culls back faces), and every vertex carries a uv, a normal and a tangent.
TEST_P(BuiltinMesh, FacesOutwardWithEveryAttributePerVertex) {
    const auto mesh = GetParam().make();
    const auto& v = mesh->Vertices();
    EXPECT_EQ(v.size(), GetParam().vertices);
    EXPECT_EQ(mesh->Uv().size(), v.size());
    EXPECT_EQ(mesh->Normals().size(), v.size());
    EXPECT_EQ(mesh->Tangents().size(), v.size());
    const std::vector<int> t = mesh->GetTriangles(0);
    ASSERT_EQ(t.size(), GetParam().triangles * 3);
    for (size_t i = 0; i < t.size(); i += 3) {
        const Vector3 a = v[size_t(t[i])], b = v[size_t(t[i + 1])], c = v[size_t(t[i + 2])];
        const Vector3 face = Vector3::Cross(b - a, c - a);
        // A triangle without area has no facing to compare; this limit on the squared cross means
        // an area below 5e-7.
        if (face.SqrMagnitude() < 1e-12f)
            continue;
        // Only the sign of the dot product counts, so the sum needs no normalising.
        const Vector3 normal =
            mesh->Normals()[size_t(t[i])] + mesh->Normals()[size_t(t[i + 1])] + mesh->Normals()[size_t(t[i + 2])];
        EXPECT_GT(Vector3::Dot(face, normal), 0.0f) << "triangle " << i / 3 << " faces inward";
    }
    const Vector3 size = mesh->GetBounds().Size();
    EXPECT_NEAR(size.x, GetParam().boundsSize.x, 1e-4f);
    EXPECT_NEAR(size.y, GetParam().boundsSize.y, 1e-4f);
    EXPECT_NEAR(size.z, GetParam().boundsSize.z, 1e-4f);
}

// UvSphere(8, 6) is expected to have 9 · 7 = 63 vertices and 2 · 8 · 5 = 80 triangles, Grid(4, 2)
// 5 · 5 = 25 and 4 · 4 · 2 = 32. The last argument supplies the test names, which must be unique
// and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Primitives, BuiltinMesh,
    ::testing::Values(PrimitiveCase{"Cube", [] { return Primitives::Cube(); }, 24, 12, {1, 1, 1}},
                      PrimitiveCase{"UvSphere", [] { return Primitives::UvSphere(8, 6); }, 63, 80, {1, 1, 1}},
                      PrimitiveCase{"Cylinder", [] { return Primitives::Cylinder(8); }, 38, 32, {1, 2, 1}},
                      PrimitiveCase{"Plane", [] { return Primitives::Plane(); }, 4, 2, {10, 0, 10}},
                      PrimitiveCase{"Quad", [] { return Primitives::Quad(); }, 4, 2, {1, 1, 0}},
                      PrimitiveCase{"Grid", [] { return Primitives::Grid(4, 2.0f); }, 25, 32, {2, 0, 2}}),
    [](const ::testing::TestParamInfo<PrimitiveCase>& run) { return std::string(run.param.name); });

TEST(PrimitivesGrid, SharesItsVerticesRowByRowAndFallsBackToOneCell) {
    // Two cells per side make three vertices per row, 2 apart and centred on the origin, so vertex
    // 3 opens the second row and vertex 4 is the middle.
    const auto grid = Primitives::Grid(2, 4.0f);
    ASSERT_EQ(grid->Vertices().size(), 9u);
    EXPECT_EQ(grid->Vertices()[0], Vector3(-2, 0, -2));
    EXPECT_EQ(grid->Vertices()[1], Vector3(0, 0, -2)) << "along +x first";
    EXPECT_EQ(grid->Vertices()[3], Vector3(-2, 0, 0)) << "then the next row along +z";
    EXPECT_EQ(grid->Vertices()[8], Vector3(2, 0, 2));
    EXPECT_EQ(grid->Uv()[8], Vector2(1, 1));
    EXPECT_EQ(grid->Normals()[4], Vector3(0, 1, 0));

    EXPECT_EQ(Primitives::Grid(0, 1.0f)->Vertices().size(), 4u) << "no cells still makes one quad";
}

} // namespace
} // namespace engine
