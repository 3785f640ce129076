/*
 * Cuts closed meshes with many planes and checks by measurement that the pieces are closed solids
 * that together keep the object's volume. PlanesFor derives its planes from an object's
 * world-space vertices, and LoadCase rebuilds the scene before a cut, because a split uses up the
 * object it is given. The fixture's SplitAndCheck does the shared work: it records mesh, pose and
 * volume before the split, then measures each piece against that record. The remaining tests add
 * repeated cuts, unevenly scaled parents, outlines with known areas and a mesh with a not-a-number
 * corner.
 */
#include "SlicingScene.h"
#include "SolidCheck.h"
#include "engine/mesh/Primitives.h"
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace slicing {
namespace {

using engine::Matrix4x4;
using engine::Node;
using engine::Plane;
using engine::Vector3;
using SplitMesh::SplitPieces;
using testing::DPoint;
using testing::LocalPlane;

struct MeshCase {
    const char* label;
    /// A built mesh, or none to keep the resource named by `resource`.
    std::function<MeshBuilder()> make;
    // Loaded even when `make` is set; LoadCase then swaps the built mesh in over it.
    const char* resource = "builtin:cube";
};

// Copies the mesh into a builder, so callers may change the result without touching the shared
// primitive. The pointer must not be null.
MeshBuilder FromMesh(const std::shared_ptr<engine::Mesh>& mesh) {
    return MeshBuilder(*mesh);
}

// Takes the builder by value and scales positions only. That is enough for a uniform positive
// factor, which leaves the directions of normals and tangents as they were.
MeshBuilder Scaled(MeshBuilder b, float factor) {
    for (Vector3& v : b.vertices)
        v = v * factor;
    return b;
}

/// An L-shaped block: a cut across both arms has an outline that is one loop but not convex.
MeshBuilder LBlock() {
    // Counter-clockwise seen from +z, with the inward corner at (-0.1, -0.1). The area is the unit
    // square less a 0.6 by 0.6 notch: 1 - 0.36 = 0.64, the cap area expected further down.
    const std::vector<Vector3> outline = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, -0.1f, 0},
                                          {-0.1f, -0.1f, 0}, {-0.1f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    // The triangles fan out from corner 0, which works on this concave outline because that corner
    // sees all the others, the inward one included.
    return testing::Prism(outline, {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5}, 0.6f);
}

// The list is built once, but each `make` call builds a new mesh. Order matters: seeds and random
// draws run on from one entry to the next, so inserting an entry changes the planes that later
// ones get.
const std::vector<MeshCase>& Meshes() {
    static const std::vector<MeshCase> meshes = {
        {"cube", [] { return FromMesh(engine::Primitives::Cube()); }},
        {"cylinder", [] { return FromMesh(engine::Primitives::Cylinder(24)); }},
        {"fine cylinder", [] { return FromMesh(engine::Primitives::Cylinder(720)); }},
        {"rounded box", nullptr, "rounded_box"},
        {"sphere", [] { return FromMesh(engine::Primitives::UvSphere(40, 26)); }},
        {"fine sphere", [] { return FromMesh(engine::Primitives::UvSphere(72, 50)); }},
        {"tiny sphere", [] { return FromMesh(engine::Primitives::UvSphere(40, 26, 0.004f)); }},
        {"large cube", [] { return Scaled(FromMesh(engine::Primitives::Cube()), 300.0f); }},
        {"ring", [] { return testing::Torus(0.35f, 0.12f, 32, 12); }},
        {"L block", [] { return LBlock(); }},
    };
    return meshes;
}

// JSON fields spliced into the object's node. The second pose combines a turn with uneven scale,
// so a plane or normal carried wrongly between world and object space shows up.
constexpr const char* kPoses[] = {
    "",
    R"("position": [0.3, -0.2, 0.5], "rotation": [20, 35, -10], "scale": [1.5, 0.7, 1.2])",
};

struct PlaneCase {
    std::string label;
    Plane plane;
};

// Three independent normal samples favour no direction, unlike a point picked in a cube. Samples
// of length 0.01 or less are drawn again, since normalising a near-zero vector is unreliable.
Vector3 RandomDirection(std::mt19937& rng) {
    std::normal_distribution<float> g(0.0f, 1.0f);
    for (;;) {
        const Vector3 v{g(rng), g(rng), g(rng)};
        if (v.SqrMagnitude() > 1e-4f)
            return v.Normalized();
    }
}

/// Planes through the object as its world vertices lie: random ones near the middle, through vertices, along an
/// edge, in a face, grazing the surface, along the axes, and one that misses.
std::vector<PlaneCase> PlanesFor(const std::vector<Vector3>& world, const std::vector<int>& triangles,
                                 std::uint32_t seed) {
    // A fixed seed per call makes a failing plane repeatable.
    std::mt19937 rng(seed);
    // Needs at least one vertex and one triangle: `world[0]` is read here, and the `size() - 1`
    // bounds below would wrap around on empty lists.
    Vector3 lo = world[0], hi = world[0];
    for (const Vector3& v : world) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    const Vector3 centre = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
    const float size = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_int_distribution<size_t> vertex(0, world.size() - 1);
    std::uniform_int_distribution<size_t> triangle(0, triangles.size() / 3 - 1);
    // Corner `k` (0 to 2) of triangle `t`. `world` must keep the vertex order that `triangles`
    // indexes, as WorldVertices does.
    const auto corner = [&](size_t t, size_t k) { return world[static_cast<size_t>(triangles[3 * t + k])]; };

    std::vector<PlaneCase> out;
    for (int i = 0; i < 4; ++i) {
        // Stays within 0.4 of the half extent from the centre on each axis: for a unit cube at the
        // origin, within 0.2 of the middle.
        const Vector3 through = centre + Vector3::Scale(half, Vector3(unit(rng), unit(rng), unit(rng))) * 0.4f;
        out.push_back({"random " + std::to_string(i), Plane(RandomDirection(rng), through)});
    }
    for (int i = 0; i < 2; ++i)
        out.push_back({"through a vertex " + std::to_string(i), Plane(RandomDirection(rng), world[vertex(rng)])});
    {
        const size_t t = triangle(rng);
        const Vector3 edge = (corner(t, 1) - corner(t, 0)).Normalized();
        // A cross product with the edge is perpendicular to it, so the plane holds the whole edge
        // and not just the corner it is placed through.
        const Vector3 normal = Vector3::Cross(edge, RandomDirection(rng));
        out.push_back({"along an edge", Plane(normal, corner(t, 0))});
    }
    {
        const size_t t = triangle(rng);
        // Edges of unit length first: the cross product of a tiny triangle's edges is too short to normalise.
        const Vector3 normal =
            Vector3::Cross((corner(t, 1) - corner(t, 0)).Normalized(), (corner(t, 2) - corner(t, 0)).Normalized());
        out.push_back({"in a face", Plane(normal, corner(t, 0))});
    }
    // `highest` is how far the object reaches along `n`, and the plane is set `depth * size` below
    // that. With a reach of 0.5, a size of 1 and a depth of 1e-3 the plane's distance term is
    // -0.499, leaving a layer 0.001 thick above it; at depth 0 the plane only touches the
    // outermost vertices.
    for (const float depth : {1e-3f, 1e-5f, 0.0f}) {
        const Vector3 n = RandomDirection(rng);
        float highest = -1e30f;
        for (const Vector3& v : world)
            highest = std::max(highest, Vector3::Dot(n, v));
        out.push_back({"grazing at " + std::to_string(depth), Plane(n, -(highest - depth * size))});
    }
    out.push_back({"across x", Plane(Vector3(1, 0, 0), centre)});
    out.push_back({"across y", Plane(Vector3(0, 1, 0), centre)});
    out.push_back({"missing", Plane(RandomDirection(rng), centre + Vector3(0, 2.0f * size, 0))});
    return out;
}

class SolidSliceTest : public testing::SlicingTest {
protected:
    // Clears the world first, so nodes from an earlier call must not be used afterwards. The mesh
    // is swapped before the step, so the first frame already runs with it.
    Node& LoadCase(const MeshCase& c, const std::string& pose) {
        tw.world().Clear();
        Node& node = LoadObject("Thing", c.resource, "", pose);
        if (c.make)
            node.GetComponent<engine::MeshFilter>()->sharedMesh = c.make().ToMesh();
        tw.Step();
        return node;
    }

    // Reads the splitter's builder and not the mesh filter, so the points match the builder's
    // triangle indices. The cast is only there to call Splitter; nothing is changed.
    static std::vector<Vector3> WorldVertices(const Node& node) {
        std::vector<Vector3> out;
        for (const Vector3& v : Splitter(const_cast<Node&>(node)).Builder().vertices)
            out.push_back(node.TransformPoint(v));
        return out;
    }

    /// Splits and checks that both pieces are solids that share the object's volume as the plane divides it.
    /// Gives the live pieces.
    std::vector<Node*> SplitAndCheck(Node& node, const Plane& plane) {
        // Mesh, pose and volume are taken before the split, because a successful split destroys
        // the node.
        const MeshBuilder before = Splitter(node).Builder();
        const Matrix4x4 placement = node.LocalToWorldMatrix();
        const LocalPlane local = testing::ToLocal(plane, placement);
        const double size = testing::SizeOf(before);
        const double whole = testing::VolumeFrom(before, local.Point());

        const SplitPieces pieces = Splitter(node).Split(plane);
        EXPECT_TRUE(pieces.first && pieces.second);
        if (!pieces.first || !pieces.second)
            return {};
        std::vector<Node*> live;
        double total = 0;
        // With caps the piece below the plane comes first, without caps the one above.
        const bool capped = pieces.first->Name() == SlicingStrings::FirstCappedPieceName();
        // `sign` is the side of the plane a piece lies on: +1 where the normal points, -1 behind
        // it. Pairing by the wrong order would compare each piece with the other's volume.
        for (const auto& [piece, sign] :
             {std::pair{pieces.first, capped ? -1.0 : 1.0}, std::pair{pieces.second, capped ? 1.0 : -1.0}}) {
            SCOPED_TRACE(sign < 0 ? "piece below" : "piece above");
            const double expected = testing::ClippedVolume(before, local, sign);
            if (piece->IsDestroyed()) {
                // A destroyed piece hides its mesh; only an empty piece or a sliver may go.
                EXPECT_LT(expected, 1e-3 * std::fabs(whole)) << "a piece of real volume destroyed";
                // Counts the missing sliver at its computed volume, so the total below can still
                // match the whole.
                total += expected;
                continue;
            }
            const MeshBuilder m(MeshOf(*piece));
            // A cap faces away from its own piece, so the piece below (-1) needs a cap along the
            // normal (+1), hence `-sign`.
            const testing::SolidReport r = testing::Inspect(m, local, -sign, size);
            total += r.volume;
            EXPECT_EQ(r.badEdges, 0) << "open or inside out";
            // The second term, scaled by the square of the size, leaves room for rounding when the
            // cap area is zero or tiny.
            EXPECT_LE(r.inwardCapArea, 1e-5 * std::fabs(r.capArea) + 1e-12 * size * size)
                << "cap triangles facing into the piece";
            // The tolerance follows the whole volume and not the piece's, which for a grazing cut
            // may be close to zero.
            EXPECT_NEAR(r.volume, expected, 1e-6 * std::fabs(whole));
            live.push_back(piece);
            EXPECT_GT(r.thickness, 1e-6 * size) << "a live piece of zero thickness";
            EXPECT_GT(r.volume, 0.0);
            const Matrix4x4 now = piece->LocalToWorldMatrix();
            // The tolerance is absolute near zero and relative for large entries: 1e-5 for an
            // entry of 0, 2.5e-5 for 1.5.
            for (size_t e = 0; e < 16; ++e)
                EXPECT_NEAR(now.m[e], placement.m[e], 1e-5f * (1.0f + std::fabs(placement.m[e]))) << "pose changed";
        }
        EXPECT_NEAR(total, whole, 1e-6 * std::fabs(whole));
        return live;
    }
};

// Ten meshes in two poses with fourteen planes each make 280 splits, using seeds 1 to 20.
TEST_F(SolidSliceTest, EveryCutGivesClosedOutwardPiecesThatShareTheVolume) {
    std::uint32_t seed = 1;
    for (const MeshCase& c : Meshes()) {
        for (const char* pose : kPoses) {
            SCOPED_TRACE(std::string(c.label) + (*pose ? ", turned and scaled" : ""));
            Node& probe = LoadCase(c, pose);
            {
                const MeshBuilder whole = Splitter(probe).Builder();
                // The plane is put 1e9 away so that no face counts as a cap; only closedness and
                // volume matter here. The assertions stop the test because comparisons against an
                // open or inverted mesh would mean nothing.
                const testing::SolidReport r = testing::Inspect(whole, {DPoint(0, 1, 0), 1e9}, 1.0, 1.0);
                ASSERT_EQ(r.badEdges, 0) << "the fixture mesh is not closed";
                ASSERT_GT(r.volume, 0.0) << "the fixture mesh faces inward";
            }
            // The planes are computed once, before the loop body reloads the scene and `probe`
            // goes away.
            for (const PlaneCase& p : PlanesFor(WorldVertices(probe), Splitter(probe).Builder().triangles, seed++)) {
                SCOPED_TRACE(p.label);
                Node& node = LoadCase(c, pose);
                SplitAndCheck(node, p.plane);
            }
        }
    }
}

// Errors can build up when capped pieces are cut again, so each cut works on a random piece left
// by the earlier ones and is checked against that piece's own mesh.
TEST_F(SolidSliceTest, SixCutsInARowKeepEveryPieceSolid) {
    std::mt19937 rng(7);
    for (const MeshCase& c : Meshes()) {
        SCOPED_TRACE(c.label);
        LoadCase(c, kPoses[1]);
        std::vector<Node*> pieces = {&tw.Get("Thing")};
        for (int cut = 0; cut < 6 && !pieces.empty(); ++cut) {
            SCOPED_TRACE("cut " + std::to_string(cut + 1));
            Node& target = *pieces[std::uniform_int_distribution<size_t>(0, pieces.size() - 1)(rng)];
            const std::vector<Vector3> world = WorldVertices(target);
            // The mean of the vertices lies within their convex hull, so a plane through it has
            // material on both sides even for the ring, whose middle is empty.
            Vector3 centre;
            for (const Vector3& v : world)
                centre += v / static_cast<float>(world.size());
            const std::vector<Node*> made = SplitAndCheck(target, Plane(RandomDirection(rng), centre));
            // The step removes the cut object and any destroyed pieces. Only then is the list
            // rebuilt from the groups, so it holds no node that is gone.
            tw.Step();
            pieces.clear();
            for (Node* group : Groups())
                for (int i = 0; i < group->ChildCount(); ++i)
                    pieces.push_back(group->GetChild(i));
            EXPECT_FALSE(made.empty());
        }
    }
}

// A child turned by 30 degrees under the scale (2, 1, 0.5) is sheared, and no position, rotation
// and scale of its own can reproduce that outside the parent. A quarter turn only swaps the axes,
// and pieces that join the same parent inherit the shear, so those two cases can be cut.
TEST_F(SolidSliceTest, UnderAnUnevenlyScaledParentCutsWhereThePlaneIsOrRefuses) {
    struct Case {
        const char* label;
        const char* rotation;
        bool groupIsParent;
        bool splits;
    };
    for (const Case& c : {
             Case{"a quarter turn swaps the scaled axes", "[0, 90, 0]", false, true},
             Case{"sheared, the pieces join the parent", "[0, 30, 0]", true, true},
             Case{"sheared, the pieces would go to a new group", "[0, 30, 0]", false, false},
         }) {
        SCOPED_TRACE(c.label);
        tw.world().Clear();
        // Without this a message from the previous case could satisfy or break the log checks.
        tw.world().GetLog().Clear();
        tw.Load(
            std::string(R"({"nodes": [{"name": "Holder", "position": [1, 0, 0], "scale": [2, 1, 0.5], "children": [)") +
            R"({"name": "Thing", "position": [0.2, 0, 0.1], "rotation": )" + c.rotation +
            R"(, "scale": [1, 1.5, 1], "components": )" +
            testing::SplittableComponents("builtin:cube", "", c.groupIsParent ? R"("pieceParent": "Holder")" : "") +
            "}]}]}");
        Node& thing = tw.Get("Holder/Thing");
        tw.Step();
        // Passes through the cube's centre at a slant to all three axes, so both halves have real
        // volume and a plane converted wrongly under uneven scale would miss its place.
        const Plane plane(Vector3(1, 1, 0.3f), thing.Position());
        if (c.splits) {
            EXPECT_EQ(SplitAndCheck(thing, plane).size(), 2u);
            EXPECT_FALSE(tw.world().GetLog().Contains("cannot split"));
            continue;
        }
        // Taken before the attempt to show that a refusal leaves no new group behind.
        const size_t roots = tw.world().Roots().size();
        const SplitPieces pieces = Splitter(thing).Split(plane);
        EXPECT_FALSE(pieces.first || pieces.second);
        EXPECT_TRUE(tw.world().GetLog().Contains("sheared"));
        EXPECT_FALSE(thing.IsDestroyed());
        EXPECT_EQ(thing.Parent(), &tw.Get("Holder"));
        EXPECT_EQ(tw.world().Roots().size(), roots);
    }
}

// Sums `corners` triangles of area r² sin(2π/n) / 2 around the centre. Four corners at radius 1
// give 4 / 2 * 1 * sin(π/2) = 2.
double RegularPolygonArea(int corners, double radius) {
    return corners / 2.0 * radius * radius * std::sin(2.0 * std::numbers::pi / corners);
}

TEST_F(SolidSliceTest, OutlinesOfSeveralLoopsHolesAndConcaveCornersGetCapsThatCoverThemOnce) {
    struct Case {
        const char* label;
        std::function<MeshBuilder()> make;
        Plane plane;
        size_t livePieces;
        /// Area of the cut face on each piece; zero: no cap.
        double capArea;
    };
    const auto cube = [] { return FromMesh(engine::Primitives::Cube()); };
    const auto ring = [] { return testing::Torus(0.35f, 0.12f, 32, 12); };
    // The ring's tube meets y = 0 in two 32-gons through its vertices: an annulus.
    const double annulus = RegularPolygonArea(32, 0.47) - RegularPolygonArea(32, 0.23);
    // The expected areas come from plain geometry. The plane x = y cuts a 1 by √2 rectangle from
    // the unit cube. The plane x + y + z = 0.5 passes through three corners √2 apart, a triangle
    // of area √3/4 * 2 = √3/2.
    for (const Case& c : {
             Case{"a cube cut through its top face stays whole", cube, Plane(Vector3(0, 0, 1), Vector3(0, 0, 0.5f)), 1,
                  0.0},
             Case{"a cube cut through its bottom face stays whole", cube, Plane(Vector3(0, 0, 1), Vector3(0, 0, -0.5f)),
                  1, 0.0},
             Case{"a cube cut along two opposite edges", cube, Plane(Vector3(1, -1, 0), Vector3::Zero()), 2,
                  std::sqrt(2.0)},
             Case{"a cube cut through three corners", cube, Plane(Vector3(1, 1, 1), Vector3(0.5f, 0.5f, -0.5f)), 2,
                  std::sqrt(3.0) / 2.0},
             Case{"an L block cut across its thickness", LBlock, Plane(Vector3(0, 0, 1), Vector3(0, 0, 0.05f)), 2,
                  0.64},
             Case{"a ring cut flat through its middle", ring, Plane(Vector3(0, 1, 0), Vector3::Zero()), 2, annulus},
             Case{"a ring cut across", ring, Plane(Vector3(1, 0, 0), Vector3(0.05f, 0, 0)), 2, 0.0},
         }) {
        SCOPED_TRACE(c.label);
        tw.world().Clear();
        Node& node = LoadObject("Thing", "builtin:cube");
        node.GetComponent<engine::MeshFilter>()->sharedMesh = c.make().ToMesh();
        tw.Step();
        // Computed while the node still stands; the split below destroys it.
        const LocalPlane local = testing::ToLocal(c.plane, node.LocalToWorldMatrix());
        const std::vector<Node*> live = SplitAndCheck(node, c.plane);
        EXPECT_EQ(live.size(), c.livePieces);
        // Zero skips only the area comparison. The ring cut at x = 0.05, inside its inner radius
        // of 0.23, has two separate outlines and is still checked as a solid by SplitAndCheck.
        if (c.capArea == 0.0)
            continue;
        for (Node* piece : live) {
            // The first capped piece lies below the plane, so its cap faces along the normal; the
            // other one faces against it.
            const double outward = piece->Name() == SlicingStrings::FirstCappedPieceName() ? 1.0 : -1.0;
            EXPECT_NEAR(testing::Inspect(MeshBuilder(MeshOf(*piece)), local, outward, 1.0).capArea, c.capArea, 1e-5);
        }
    }
}

// Asks only that both pieces come back and that a further frame runs; the shape of the pieces is
// left open, since volumes with a not-a-number corner cannot be compared.
TEST_F(SolidSliceTest, NotANumberCornersAreCutWithoutHarm) {
    // Broken content must not stop the game: a cube with a corner lost to not-a-number, cut through that corner's
    // faces.
    MeshBuilder broken = FromMesh(engine::Primitives::Cube());
    // The cube has 24 vertices for 8 corners, so the loop must change all three copies of this
    // one.
    for (Vector3& v : broken.vertices)
        if (v == Vector3(0.5f, 0.5f, 0.5f))
            v = Vector3(NAN, 0.5f, 0.5f);
    Node& node = LoadObject("Thing", "builtin:cube");
    node.GetComponent<engine::MeshFilter>()->sharedMesh = broken.ToMesh();
    tw.Step();
    // The plane x + y = 0.2 crosses the z = 0.5 face, which holds the broken corner, so
    // not-a-number distances reach the cutting code.
    const SplitPieces pieces = Splitter(node).Split(Plane(Vector3(1, 1, 0), Vector3(0.1f, 0.1f, 0)));
    EXPECT_TRUE(pieces.first && pieces.second);
    tw.Step();
}

} // namespace
} // namespace slicing
