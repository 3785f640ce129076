#include "SlicingScene.h"
#include "engine/mesh/Primitives.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace slicing {
namespace {

using engine::Mesh;
using engine::Node;
using engine::Plane;
using engine::Vector3;
using engine::Vector4;
using SplitMesh::SplitObject;

class SplitObjectTest : public testing::SlicingTest {};

TEST_F(SplitObjectTest, CubeCutAtZPointOneGivesTwoClosedPiecesWithFacingCaps) {
    Node& cube = LoadObject("Cube", "builtin:cube", R"("capUvRect": [0.5, 0.25, 0.5, 0.5])");
    tw.Step();
    ASSERT_NEAR(testing::EnclosedVolume(MeshOf(cube)), 1.0, 1e-5);

    Splitter(cube).Split(Plane(Vector3(0, 0, 1), Vector3(0, 0, 0.1f)));

    const auto groups = Groups();
    ASSERT_EQ(groups.size(), 1u);
    Node& group = *groups[0];
    ASSERT_EQ(group.ChildCount(), 2);
    Node& first = *group.GetChild(0);
    Node& second = *group.GetChild(1);
    EXPECT_EQ(first.Name(), SlicingStrings::FirstCappedPieceName());
    EXPECT_EQ(second.Name(), SlicingStrings::SecondCappedPieceName());
    EXPECT_EQ(first.Tag(), SlicingStrings::FirstPieceTag());
    EXPECT_EQ(second.Tag(), SlicingStrings::SecondPieceTag());
    // The cut object is detached and goes at the end of the frame.
    EXPECT_TRUE(cube.IsDestroyed());
    EXPECT_EQ(cube.Parent(), nullptr);

    struct Expected {
        Node* piece;
        double volume;
        float capFacing;
    };
    // With caps the negative half (z < 0.1) comes first; its cap faces +z.
    for (const Expected& e : {Expected{&first, 0.6, 1.0f}, Expected{&second, 0.4, -1.0f}}) {
        SCOPED_TRACE(e.piece->Name());
        const Mesh& m = MeshOf(*e.piece);
        EXPECT_EQ(m.SubMeshCount(), 1);
        EXPECT_EQ(e.piece->GetComponent<engine::MeshCollider>()->GetMesh().get(), &m);
        EXPECT_NEAR(testing::EnclosedVolume(m), e.volume, 1e-5);
        for (const Vector3& v : m.Vertices())
            EXPECT_GE((0.1f - v.z) * e.capFacing, -1e-6f);

        // The cap comes last: 8 points (the diagonal of each cut side face crosses the plane too), 6 fan triangles.
        const int capStart = m.VertexCount() - 8;
        const auto idx = m.GetAllTriangles();
        ASSERT_GE(idx.size(), 18u);
        float doubledArea = 0.0f;
        for (size_t t = idx.size() - 18; t < idx.size(); t += 3) {
            for (size_t k = 0; k < 3; ++k)
                EXPECT_GE(idx[t + k], capStart);
            const Vector3 a = m.Vertices()[static_cast<size_t>(idx[t])],
                          b = m.Vertices()[static_cast<size_t>(idx[t + 1])],
                          c = m.Vertices()[static_cast<size_t>(idx[t + 2])];
            const float facing = Vector3::Cross(b - a, c - a).z * e.capFacing;
            EXPECT_GT(facing, 0.0f);
            doubledArea += facing;
        }
        EXPECT_NEAR(doubledArea, 2.0f, 1e-5f); // the fan covers the unit cross-section once
        for (int i = capStart; i < m.VertexCount(); ++i) {
            const auto u = static_cast<size_t>(i);
            const Vector3 v = m.Vertices()[u];
            EXPECT_NEAR(v.z, 0.1f, 1e-6f);
            EXPECT_EQ(m.Normals()[u], Vector3(0, 0, e.capFacing));
            EXPECT_EQ(m.Tangents()[u], Vector4(0, 1, 0, e.capFacing));
            // Projected on x and y inside the unit reference box, then mapped into capUvRect.
            EXPECT_NEAR(m.Uv()[u].x, 0.5f + 0.5f * (v.x + 0.5f), 1e-6f);
            EXPECT_NEAR(m.Uv()[u].y, 0.25f + 0.5f * (v.y + 0.5f), 1e-6f);
        }
    }

    tw.Step();
    EXPECT_EQ(tw.world().Find("Cube"), nullptr);
    EXPECT_EQ(group.ChildCount(), 2);
}

TEST_F(SplitObjectTest, PieceOrderDependsOnCaps) {
    struct Case {
        bool caps;
        float firstCentreSign; // +1: the positive half (z > 0.1) comes first
        std::string firstName, secondName;
    };
    for (const Case& c :
         {Case{true, -1.0f, SlicingStrings::FirstCappedPieceName(), SlicingStrings::SecondCappedPieceName()},
          Case{false, 1.0f, SlicingStrings::FirstPlainPieceName(), SlicingStrings::SecondPlainPieceName()}}) {
        SCOPED_TRACE(c.caps ? "caps on" : "caps off");
        tw.world().Clear();
        Node& cube = LoadObject("Cube", "builtin:cube", std::string(R"("buildCaps": )") + (c.caps ? "true" : "false"));
        tw.Step();
        Splitter(cube).Split(Plane(Vector3(0, 0, 1), Vector3(0, 0, 0.1f)));
        ASSERT_EQ(Groups().size(), 1u);
        Node& group = *Groups()[0];
        ASSERT_EQ(group.ChildCount(), 2);
        Node& first = *group.GetChild(0);
        Node& second = *group.GetChild(1);
        EXPECT_EQ(first.Name(), c.firstName);
        EXPECT_EQ(second.Name(), c.secondName);
        const float firstZ = first.GetComponent<engine::MeshRenderer>()->WorldBounds().center.z - 0.1f;
        const float secondZ = second.GetComponent<engine::MeshRenderer>()->WorldBounds().center.z - 0.1f;
        EXPECT_GT(firstZ * c.firstCentreSign, 0.0f);
        EXPECT_LT(secondZ * c.firstCentreSign, 0.0f);
        // Without caps the halves stay open: a cube face is missing from each.
        EXPECT_EQ(MeshOf(first).GetAllTriangles().size() % 3, 0u);
        EXPECT_EQ(std::fabs(testing::EnclosedVolume(MeshOf(first)) - (c.firstCentreSign > 0 ? 0.4 : 0.6)) < 1e-5,
                  c.caps);
    }
}

TEST_F(SplitObjectTest, TwoSubMeshesBecomeOne) {
    Node& cube = LoadObject("Cube", "builtin:cube");
    auto mesh = engine::Primitives::Cube();
    const auto all = mesh->GetAllTriangles();
    mesh->SetSubMeshCount(2);
    mesh->SetTriangles(std::vector<int>(all.begin(), all.begin() + 18), 0);
    mesh->SetTriangles(std::vector<int>(all.begin() + 18, all.end()), 1);
    cube.GetComponent<engine::MeshFilter>()->sharedMesh = mesh;
    tw.Step();
    Splitter(cube).Split(Plane(Vector3(1, 0, 0), Vector3(0.2f, 0, 0)));
    for (Node* piece : {Groups()[0]->GetChild(0), Groups()[0]->GetChild(1)}) {
        EXPECT_EQ(MeshOf(*piece).SubMeshCount(), 1);
        EXPECT_NEAR(std::fabs(testing::EnclosedVolume(MeshOf(*piece))),
                    piece->Name() == SlicingStrings::FirstCappedPieceName() ? 0.7 : 0.3, 1e-5);
    }
    // The shared mesh itself is never changed by a split.
    EXPECT_EQ(mesh->SubMeshCount(), 2);
}

TEST_F(SplitObjectTest, APlaneThatMissesReplacesTheObjectByOneWeldedCopy) {
    Node& cube = LoadObject("Cube", "builtin:cube");
    tw.Step();
    Splitter(cube).Split(Plane(Vector3(0, 1, 0), Vector3(0, 5, 0)));
    ASSERT_EQ(Groups().size(), 1u);
    Node& group = *Groups()[0];
    // Everything is on the negative side: the positive half is empty, caps have no cut points.
    ASSERT_EQ(group.ChildCount(), 1);
    Node& kept = *group.GetChild(0);
    EXPECT_EQ(kept.Name(), SlicingStrings::SecondPlainPieceName());
    EXPECT_EQ(kept.Tag(), SlicingStrings::SecondPieceTag());
    EXPECT_EQ(MeshOf(kept).VertexCount(), 24); // the cube's faces keep their own normals, nothing merges
    bool sawDegenerate = false;
    for (const auto& r : tw.world().Roots())
        if (r->Tag() == SlicingStrings::FirstPieceDegenerateTag()) {
            sawDegenerate = true;
            EXPECT_TRUE(r->IsDestroyed());
        }
    EXPECT_TRUE(sawDegenerate);
    tw.Step();
    EXPECT_EQ(group.ChildCount(), 1);
    EXPECT_TRUE(tw.world().FindNodesWithTag(SlicingStrings::FirstPieceDegenerateTag()).empty());
}

TEST_F(SplitObjectTest, PiecesCutAgainKeepTheFirstReferenceBoxAndSettings) {
    Node& cube = LoadObject("Cube", "builtin:cube", R"("capUvRect": [0, 0.5, 0.5, 0.5])");
    tw.Step();
    Splitter(cube).Split(Plane(Vector3(1, 0, 0), Vector3(0.1f, 0, 0)));
    tw.Step();
    Node& group = *Groups()[0];
    Node& piece = *group.GetChild(1); // the positive half, x from 0.1 to 0.5
    ASSERT_TRUE(Splitter(piece).HasBuilder());
    EXPECT_EQ(Splitter(piece).Builder().boundsSize, Vector3(1, 1, 1));
    EXPECT_EQ(MeshOf(piece).GetBounds().Size(), Vector3(0.4f, 1, 1));
    EXPECT_FLOAT_EQ(Splitter(piece).capUvRect.y, 0.5f);

    Splitter(piece).Split(Plane(Vector3(0, 1, 0), Vector3(0, 0.25f, 0)));
    tw.Step();
    // No second group: the new pieces join the first one's.
    ASSERT_EQ(Groups().size(), 1u);
    ASSERT_EQ(group.ChildCount(), 3);
    for (int i = 0; i < 3; ++i) {
        Node& p = *group.GetChild(i);
        EXPECT_EQ(Splitter(p).Builder().boundsCenter, Vector3(0, 0, 0));
        EXPECT_EQ(Splitter(p).Builder().boundsSize, Vector3(1, 1, 1));
        EXPECT_EQ(p.GetComponent<CubeBehavior>()->pieceParent.Get(), &group);
    }
    // The newest cap (y = 0.25, facing down on the upper piece) takes its uvs from the first reference box: at
    // x = 0.1 the first box gives u = 0.3, the piece's own box (x from 0.1 to 0.5) would give 0.
    const Mesh& top = MeshOf(*group.GetChild(2));
    bool found = false;
    for (size_t i = 0; i < top.Vertices().size(); ++i) {
        const Vector3 v = top.Vertices()[i];
        if (top.Normals()[i] == Vector3(0, -1, 0) && std::fabs(v.x - 0.1f) < 1e-6f && std::fabs(v.y - 0.25f) < 1e-6f &&
            std::fabs(v.z + 0.5f) < 1e-6f) {
            found = true;
            EXPECT_NEAR(top.Uv()[i].x, 0.3f, 1e-6f);
            EXPECT_NEAR(top.Uv()[i].y, 0.5f, 1e-6f);
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(SplitObjectTest, CutsInTheObjectsOwnSpace) {
    // Scaled along its own x, then turned so that its x points along world z.
    Node& box =
        LoadObject("Box", "builtin:cube", "", R"("position": [3, 0, 0], "rotation": [0, 90, 0], "scale": [2, 1, 1])");
    tw.Step();
    const Vector3 normal = Vector3(0, 1, 1).Normalized();
    const Plane plane(normal, Vector3(3, 0.1f, 0.3f));
    Splitter(box).Split(plane);
    Node& group = *Groups()[0];
    ASSERT_EQ(group.ChildCount(), 2);
    for (int i = 0; i < 2; ++i) {
        Node& piece = *group.GetChild(i);
        const float side = i == 0 ? -1.0f : 1.0f; // capped: the negative half first
        for (const Vector3& v : MeshOf(piece).Vertices())
            EXPECT_GE(plane.GetDistanceToPoint(piece.TransformPoint(v)) * side, -1e-5f);
    }
    // The pieces keep the object's world placement.
    EXPECT_EQ(group.GetChild(0)->Position(), Vector3(3, 0, 0));
    EXPECT_EQ(group.GetChild(0)->LossyScale(), Vector3(2, 1, 1));
}

TEST_F(SplitObjectTest, RefusesWhatItCannotCutAndChangesNothing) {
    struct Case {
        const char* label;
        std::string components;
        const char* reason;
    };
    const std::string filter = R"({"type": "MeshFilter", "mesh": "builtin:cube"})";
    const std::string collider = R"({"type": "MeshCollider", "mesh": "builtin:cube"})";
    const std::string rest = R"({"type": "SplitObject"}, {"type": "CubeBehavior"})";
    for (const Case& c : {
             Case{"no renderer", "[" + filter + ", " + collider + ", " + rest + "]", "no MeshRenderer"},
             Case{"no collider", "[" + filter + R"(, {"type": "MeshRenderer"}, )" + rest + "]", "no MeshCollider"},
             Case{"no group behaviour",
                  "[" + filter + ", " + collider + R"(, {"type": "MeshRenderer"}, {"type": "SplitObject"}])",
                  "no CubeBehavior"},
             Case{"no mesh filter", "[" + collider + R"(, {"type": "MeshRenderer"}, )" + rest + "]", "no MeshFilter"},
             Case{"no mesh",
                  std::string("[") + R"({"type": "MeshFilter"}, )" + collider + R"(, {"type": "MeshRenderer"}, )" +
                      rest + "]",
                  "Builder is empty"},
         }) {
        SCOPED_TRACE(c.label);
        tw.world().Clear();
        tw.world().GetLog().Clear();
        tw.Load(R"({"nodes": [{"name": "Thing", "components": )" + c.components + "}]}");
        Node& thing = tw.Get("Thing");
        tw.Step();
        Splitter(thing).Split(Plane(Vector3(0, 0, 1), Vector3(0, 0, 0.1f)));
        EXPECT_TRUE(tw.world().GetLog().Contains(c.reason));
        EXPECT_FALSE(thing.IsDestroyed());
        EXPECT_EQ(tw.world().Roots().size(), 1u);
    }

    // A mesh without tangents for its vertices.
    tw.world().Clear();
    Node& cube = LoadObject("Cube", "builtin:cube");
    auto bare = std::make_shared<Mesh>(*engine::Primitives::Cube());
    bare->SetTangents({});
    cube.GetComponent<engine::MeshFilter>()->sharedMesh = bare;
    tw.Step();
    Splitter(cube).Split(Plane(Vector3(0, 0, 1), Vector3(0, 0, 0.1f)));
    EXPECT_TRUE(tw.world().GetLog().Contains("lacks a uv, a normal or a tangent"));
    EXPECT_EQ(tw.world().Roots().size(), 1u);

    // A destroyed object is no longer cut (a second stroke in the frame of its split).
    SplitObject& split = Splitter(cube);
    split.SetBuilder(MeshBuilder(*engine::Primitives::Cube()));
    tw.world().Destroy(cube);
    split.Split(Plane(Vector3(0, 0, 1), Vector3(0, 0, 0.1f)));
    EXPECT_TRUE(tw.world().GetLog().Contains("already destroyed"));
    EXPECT_EQ(tw.world().Roots().size(), 1u);
}

TEST_F(SplitObjectTest, CutTriangleFromAVertexOnThePlaneGivesAZeroLengthCut) {
    Node& cube = LoadObject("Cube", "builtin:cube");
    tw.Step();
    MeshBuilder source;
    source.AddVertex({0, 0, 0}, {0.5f, 0.5f}, {0, 1, 0}, {1, 0, 0, 1}); // on the plane: positive
    source.AddVertex({1, 0, -1}, {1, 0}, {0, 1, 0}, {1, 0, 0, 1});
    source.AddVertex({0, 1, -1}, {0, 1}, {0, 1, 0}, {1, 0, 0, 1});
    Splitter(cube).SetBuilder(source);
    MeshBuilder positive, negative;
    positive.AddVertex(source.vertices[0], source.uvs[0], source.normals[0], source.tangents[0]);
    negative.AddVertex(source.vertices[1], source.uvs[1], source.normals[1], source.tangents[1]);
    negative.AddVertex(source.vertices[2], source.uvs[2], source.normals[2], source.tangents[2]);
    Vector3 cutA, cutB;
    Splitter(cube).CutTriangle(positive, negative, {0, 0, 0}, {0, 0, 1}, {0, 0, 1}, 0, 1, 2, cutA, cutB);

    EXPECT_EQ(cutA, Vector3(0, 0, 0));
    EXPECT_EQ(cutB, Vector3(0, 0, 0));
    EXPECT_EQ(positive.triangles, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(negative.triangles, (std::vector<int>{0, 1, 3, 0, 3, 2}));
    // Interpolating equal unit tangents with w = 1 normalises the four components together.
    EXPECT_NEAR(positive.tangents[1].x, 0.7071068f, 1e-6f);
    EXPECT_NEAR(positive.tangents[1].w, 0.7071068f, 1e-6f);
    EXPECT_EQ(positive.uvs[2], engine::Vector2(0.5f, 0.5f));

    // Welding merges the copies: both on the pair side; on the lone side the copy after the merged one is skipped.
    negative.WeldVertices(0.001f);
    EXPECT_EQ(negative.VertexCount(), 3);
    EXPECT_EQ(negative.triangles, (std::vector<int>{0, 1, 2, 0, 2, 2}));
    positive.WeldVertices(0.001f);
    EXPECT_EQ(positive.VertexCount(), 2);
}

TEST_F(SplitObjectTest, BuildCapChainsScrambledSegmentsIntoTheOutline) {
    Node& cube = LoadObject("Cube", "builtin:cube");
    tw.Step();
    // A square at z = 0 whose fan faces +z, its four segments out of order.
    const Vector3 c0{-0.5f, -0.5f, 0}, c1{0.5f, -0.5f, 0}, c2{0.5f, 0.5f, 0}, c3{-0.5f, 0.5f, 0};
    auto cap = Splitter(cube).BuildCap({c0, c1, c2, c3, c1, c2, c3, c0}, {0, 0, 1});
    ASSERT_TRUE(cap);
    ASSERT_EQ(cap->VertexCount(), 4);
    EXPECT_EQ(cap->vertices[0], c0);
    EXPECT_EQ(cap->vertices[1], c1);
    EXPECT_EQ(cap->vertices[2], c2);
    EXPECT_EQ(cap->vertices[3], c3);
    EXPECT_EQ(cap->triangles, (std::vector<int>{0, 1, 2, 0, 2, 3}));
    EXPECT_GT(Vector3::Cross(c1 - c0, c2 - c0).z, 0.0f);
    EXPECT_EQ(cap->boundsSize, Vector3(1, 1, 1));
    EXPECT_EQ(cap->uvs[2], engine::Vector2(1, 1));

    EXPECT_FALSE(Splitter(cube).BuildCap({c0, c1}, {0, 0, 1}));
    EXPECT_TRUE(tw.world().GetLog().Contains(SlicingStrings::TooFewCapPointsMessage()));
}

TEST_F(SplitObjectTest, BuildCapCutsAConcaveOutlineIntoEarsThatCoverItOnce) {
    Node& cube = LoadObject("Cube", "builtin:cube");
    tw.Step();
    // An L at z = 0, counter-clockwise seen from +z (so its cap faces +z), given as segments out of order.
    const std::vector<Vector3> l = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, -0.1f, 0},
                                    {-0.1f, -0.1f, 0}, {-0.1f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    std::vector<Vector3> points;
    for (const size_t i : {2u, 4u, 0u, 3u, 5u, 1u}) {
        points.push_back(l[i]);
        points.push_back(l[(i + 1) % l.size()]);
    }
    auto cap = Splitter(cube).BuildCap(points, {0, 0, 1});
    ASSERT_TRUE(cap);
    EXPECT_EQ(cap->VertexCount(), 6);
    ASSERT_EQ(cap->triangles.size(), 12u);
    float area = 0.0f;
    for (size_t t = 0; t < cap->triangles.size(); t += 3) {
        const Vector3 a = cap->vertices[static_cast<size_t>(cap->triangles[t])],
                      b = cap->vertices[static_cast<size_t>(cap->triangles[t + 1])],
                      c = cap->vertices[static_cast<size_t>(cap->triangles[t + 2])];
        const float facing = Vector3::Cross(b - a, c - a).z / 2.0f;
        EXPECT_GT(facing, 0.0f);
        area += facing;
    }
    // Every ear faces +z and together they cover the L's area exactly: nothing overlaps, nothing is left open.
    EXPECT_NEAR(area, 0.64f, 1e-6f);
}

} // namespace
} // namespace slicing
