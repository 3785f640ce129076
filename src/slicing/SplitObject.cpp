#include "slicing/SplitObject.h"

#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "slicing/CapOutline.h"
#include "slicing/CubeBehavior.h"
#include "slicing/SlicingStrings.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace SplitMesh {

using engine::Mesh;
using engine::Node;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;
using slicing::MeshBuilder;

namespace {

/// Divides by the length when it exceeds 1e-5, else gives zero; w takes part.
Vector4 Normalised(Vector4 v) {
    const float length = std::sqrt(v.SqrMagnitude());
    return length > 1e-5f ? Vector4{v.x / length, v.y / length, v.z / length, v.w / length} : Vector4{};
}

Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
    return a + (b - a) * t;
}

Vector4 LerpUnclamped(Vector4 a, Vector4 b, float t) {
    return a + (b - a) * t;
}

/// Vertices closer to the plane than this, times the object's size, lie on it: some twenty times the rounding of
/// a point put on the plane, and at least kSamePoint, so that no weld can join a point of the cut to a vertex off it.
constexpr double kOnPlane = 2e-6;
/// Points of the cut closer than this, times the object's size, are one point; the halves weld at that distance.
constexpr double kSamePoint = 1e-6;

struct CutAttributes {
    Vector3 position;
    Vector2 uv;
    Vector3 normal;
    Vector4 tangent;
};

/// The attributes at parameter t along the edge from vertex `from` (t = 0) to vertex `to` (t = 1).
CutAttributes Interpolate(const MeshBuilder& source, int from, int to, float t) {
    const auto f = static_cast<size_t>(from), e = static_cast<size_t>(to);
    const Vector3 a = source.vertices[f], b = source.vertices[e];
    const Vector3 na = source.normals[f], nb = source.normals[e];
    return {a + (b - a) * t, LerpUnclamped(source.uvs[f], source.uvs[e], t), (na + (nb - na) * t).Normalized(),
            Normalised(LerpUnclamped(source.tangents[f], source.tangents[e], t))};
}

/// A node's local pose that gives it the world placement `world` under a parent placed at `parentWorld`.
struct LocalPlacement {
    /// The placement is no turn-and-scale there: a local pose cannot hold it.
    bool sheared = false;
    /// False when an axis is scaled to nothing, which leaves the turn undetermined.
    bool known = false;
    Vector3 position;
    engine::Quaternion rotation;
    Vector3 scale;
};

LocalPlacement PlacementUnder(const engine::Matrix4x4& parentWorld, const engine::Matrix4x4& world) {
    const engine::Matrix4x4 local = parentWorld.Inverse() * world;
    Vector3 axis[3];
    float length[3];
    for (int c = 0; c < 3; ++c) {
        axis[c] = {local.At(0, c), local.At(1, c), local.At(2, c)};
        length[c] = axis[c].Magnitude();
        if (!(length[c] > 1e-12f && std::isfinite(length[c])))
            return {};
    }
    LocalPlacement out;
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b)
            if (std::fabs(Vector3::Dot(axis[a], axis[b])) > 1e-4f * length[a] * length[b]) {
                out.sheared = true;
                return out;
            }
    // A mirrored placement keeps the turn proper and mirrors x.
    const float sign = Vector3::Dot(axis[0], Vector3::Cross(axis[1], axis[2])) < 0.0f ? -1.0f : 1.0f;
    out.known = true;
    out.position = {local.At(0, 3), local.At(1, 3), local.At(2, 3)};
    out.rotation = engine::Quaternion::LookRotation(axis[2] / length[2], axis[1] / length[1]);
    out.scale = {sign * length[0], length[1], length[2]};
    return out;
}

/// Re-poses a node moved under another parent when the move lost its world placement: under an unevenly scaled
/// parent a world turn and a per-axis scale do not describe it.
void KeepPlacement(Node& node, const engine::Matrix4x4& world) {
    const engine::Matrix4x4& now = node.LocalToWorldMatrix();
    float largest = 1.0f;
    for (const float e : world.m)
        largest = std::max(largest, std::fabs(e));
    bool same = true;
    for (size_t e = 0; e < 16; ++e)
        same = same && std::fabs(now.m[e] - world.m[e]) <= 1e-5f * largest;
    if (same)
        return;
    const engine::Matrix4x4 parentWorld =
        node.Parent() ? node.Parent()->LocalToWorldMatrix() : engine::Matrix4x4::Identity();
    if (const LocalPlacement p = PlacementUnder(parentWorld, world); p.known) {
        node.SetLocalPose(p.position, p.rotation);
        node.SetLocalScale(p.scale);
    }
}

/// After points of the cut merged: moves the half's copies of them to the points they merged into and drops the
/// triangles (among `planeTriangles`, given by their first index) that this collapses.
void MoveToMergedPoints(MeshBuilder& half, const std::vector<std::pair<int, int>>& copies,
                        const std::vector<size_t>& planeTriangles, const slicing::CapOutline& outline) {
    std::vector<int> pointOfCopy(half.vertices.size(), -1);
    for (const auto& [copy, point] : copies) {
        const int rep = outline.Representative(point);
        half.vertices[static_cast<size_t>(copy)] = outline.Position(rep);
        pointOfCopy[static_cast<size_t>(copy)] = rep;
    }
    std::vector<int>& tris = half.triangles;
    std::vector<char> collapsed(tris.size() / 3, 0);
    bool any = false;
    for (const size_t t : planeTriangles) {
        const int a = pointOfCopy[static_cast<size_t>(tris[t])], b = pointOfCopy[static_cast<size_t>(tris[t + 1])],
                  c = pointOfCopy[static_cast<size_t>(tris[t + 2])];
        if ((a >= 0 && (a == b || a == c)) || (b >= 0 && b == c)) {
            collapsed[t / 3] = 1;
            any = true;
        }
    }
    if (!any)
        return;
    size_t out = 0;
    for (size_t t = 0; t < collapsed.size(); ++t)
        if (!collapsed[t])
            for (size_t k = 0; k < 3; ++k)
                tris[out++] = tris[3 * t + k];
    tris.resize(out);
}

} // namespace

MeshBuilder& SplitObject::Builder() {
    assert(builder_ && "SplitObject::Builder read before it was set");
    return *builder_;
}

const MeshBuilder& SplitObject::Builder() const {
    assert(builder_ && "SplitObject::Builder read before it was set");
    return *builder_;
}

void SplitObject::Start() {
    if (builder_)
        return;
    if (const auto* filter = GetComponent<engine::MeshFilter>(); filter && filter->sharedMesh)
        builder_ = MeshBuilder(*filter->sharedMesh);
}

bool SplitObject::CanSplit() const {
    std::string missing;
    if (IsDestroyed())
        missing = "the object is already destroyed";
    else if (!GetComponent<engine::MeshFilter>())
        missing = "no MeshFilter";
    else if (!GetComponent<engine::MeshCollider>())
        missing = "no MeshCollider";
    else if (!GetComponent<engine::MeshRenderer>())
        missing = "no MeshRenderer";
    else if (!GetComponent<slicing::CubeBehavior>())
        missing = "no CubeBehavior";
    else if (!builder_)
        missing = "no mesh to cut (Builder is empty)";
    else if (builder_->uvs.size() < builder_->vertices.size() || builder_->normals.size() < builder_->vertices.size() ||
             builder_->tangents.size() < builder_->vertices.size())
        missing = "the mesh lacks a uv, a normal or a tangent for some vertex";
    if (missing.empty())
        return true;
    GetWorld().GetLog().Error("SplitObject on \"" + GetNode().Name() + "\" cannot split: " + missing);
    return false;
}

SplitPieces SplitObject::Split(const engine::Plane& plane) {
    // Checked up front so that a failed split leaves no half-made copies behind.
    if (!CanSplit())
        return {};
    const MeshBuilder& source = *builder_;
    Node& self = GetNode();
    auto* cube = GetComponent<slicing::CubeBehavior>();

    // The pieces go under the group node, which must be able to hold the object's placement as a local pose.
    const engine::Matrix4x4 world = self.LocalToWorldMatrix();
    const Node* group = cube->pieceParent.Alive() ? cube->pieceParent.Get() : nullptr;
    if (PlacementUnder(group ? group->LocalToWorldMatrix() : engine::Matrix4x4::Identity(), world).sheared) {
        GetWorld().GetLog().Error("SplitObject on \"" + self.Name() +
                                  "\" cannot split: its placement is sheared (an unevenly scaled parent above a turn) "
                                  "and no pose under its group node keeps that; scale the parent evenly, or name the "
                                  "parent as the CubeBehavior's pieceParent");
        return {};
    }

    // The plane in the object's own space through its full placement: a point x of the mesh lies at M·x + t, so
    // its distance is Dot(Mᵀ·normal, x) + Dot(normal, t) + distance. Under a sheared placement (an unevenly scaled
    // parent above a turn) this still cuts where the world plane is.
    double nx = 0, ny = 0, nz = 0, offset = plane.distance;
    for (int row = 0; row < 3; ++row) {
        const double w = plane.normal[row];
        nx += w * world.At(row, 0);
        ny += w * world.At(row, 1);
        nz += w * world.At(row, 2);
        offset += w * world.At(row, 3);
    }
    const double normalLength = std::sqrt(nx * nx + ny * ny + nz * nz);
    // A plane the placement squashes to nothing keeps everything on the positive side.
    const bool usable = std::isfinite(normalLength) && std::isfinite(offset) && normalLength > 1e-12;
    if (usable) {
        nx /= normalLength, ny /= normalLength, nz /= normalLength, offset /= normalLength;
    }
    const Vector3 n =
        usable ? Vector3(static_cast<float>(nx), static_cast<float>(ny), static_cast<float>(nz)) : Vector3::Zero();

    // One side per vertex, shared by both halves. Tolerances follow the object's size (and the magnitude of its
    // coordinates, which bounds their rounding).
    const size_t vertexCount = source.vertices.size();
    double scale = 0;
    if (vertexCount > 0) {
        float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
        for (const Vector3& v : source.vertices)
            for (int axis = 0; axis < 3; ++axis) {
                lo[axis] = v[axis] < lo[axis] ? v[axis] : lo[axis];
                hi[axis] = v[axis] > hi[axis] ? v[axis] : hi[axis];
            }
        for (int axis = 0; axis < 3; ++axis)
            scale = std::max({scale, static_cast<double>(hi[axis]) - lo[axis], std::fabs(static_cast<double>(lo[axis])),
                              std::fabs(static_cast<double>(hi[axis]))});
        if (!std::isfinite(scale))
            scale = 0;
    }
    const double onPlane = kOnPlane * scale;
    const double samePoint = kSamePoint * scale;
    const auto distanceOf = [&](size_t i) {
        const Vector3 v = source.vertices[i];
        return nx * v.x + ny * v.y + nz * v.z + offset;
    };

    MeshBuilder halves[2]; // negative, positive
    for (MeshBuilder& b : halves) {
        // Reserving only claims address space; each side touches the memory it fills.
        b.vertices.reserve(vertexCount);
        b.uvs.reserve(vertexCount);
        b.normals.reserve(vertexCount);
        b.tangents.reserve(vertexCount);
        b.triangles.reserve(source.triangles.size());
    }
    // A vertex on the plane may serve both halves: it is copied where a triangle uses it.
    struct PlaneVertex {
        int point;
        int copy[2];
    };
    slicing::CapOutline outline;
    std::vector<PlaneVertex> planeVertices;
    std::vector<signed char> side(vertexCount);
    // Per vertex: its copy in its half, or for a vertex on the plane its entry in planeVertices.
    std::vector<int> indexMap(vertexCount);
    bool anyPositive = false, anyNegative = false;
    for (size_t i = 0; i < vertexCount; ++i) {
        const double d = distanceOf(i);
        // A not-a-number distance counts as negative.
        const signed char s = !usable ? 1 : d > onPlane ? 1 : d < -onPlane || std::isnan(d) ? -1 : 0;
        side[i] = s;
        if (s == 0) {
            indexMap[i] = static_cast<int>(planeVertices.size());
            planeVertices.push_back({outline.PointAt(source.vertices[i]), {-1, -1}});
            continue;
        }
        anyPositive = anyPositive || s > 0;
        anyNegative = anyNegative || s < 0;
        MeshBuilder& h = halves[s > 0 ? 1 : 0];
        indexMap[i] = h.VertexCount();
        h.AddVertex(source.vertices[i], source.uvs[i], source.normals[i], source.tangents[i]);
    }

    // A corner is a source vertex (≥ 0) or the cut of an edge (−1 − cut).
    struct EdgeCut {
        int point;
        Vector2 uv;
        Vector3 normal;
        Vector4 tangent;
        int copy[2];
    };
    std::vector<EdgeCut> cuts;
    std::unordered_map<std::uint64_t, int> cutOfEdge;
    const auto cutBetween = [&](int i, int j) {
        const int lo = std::min(i, j), hi = std::max(i, j);
        const std::uint64_t key = (static_cast<std::uint64_t>(lo) << 32) | static_cast<std::uint32_t>(hi);
        const auto [it, added] = cutOfEdge.try_emplace(key, static_cast<int>(cuts.size()));
        if (added) {
            // The point is found from the end points in an order of their positions, so that the same edge of
            // another triangle (a seam copy with other indexes) gives the same point bit for bit.
            const Vector3 vl = source.vertices[static_cast<size_t>(lo)], vh = source.vertices[static_cast<size_t>(hi)];
            const bool lowFirst = std::tie(vl.x, vl.y, vl.z) <= std::tie(vh.x, vh.y, vh.z);
            const int a = lowFirst ? lo : hi, b = lowFirst ? hi : lo;
            const Vector3 va = source.vertices[static_cast<size_t>(a)], vb = source.vertices[static_cast<size_t>(b)];
            const double da = distanceOf(static_cast<size_t>(a)), db = distanceOf(static_cast<size_t>(b));
            const double t = da / (da - db);
            const Vector3 position{static_cast<float>(va.x + (static_cast<double>(vb.x) - va.x) * t),
                                   static_cast<float>(va.y + (static_cast<double>(vb.y) - va.y) * t),
                                   static_cast<float>(va.z + (static_cast<double>(vb.z) - va.z) * t)};
            const CutAttributes c = Interpolate(source, lo, hi, static_cast<float>(lowFirst ? t : 1.0 - t));
            cuts.push_back({outline.PointAt(position), c.uv, c.normal, c.tangent, {-1, -1}});
        }
        return -1 - it->second;
    };
    const auto pointOf = [&](int corner) {
        if (corner < 0)
            return cuts[static_cast<size_t>(-1 - corner)].point;
        const auto i = static_cast<size_t>(corner);
        return side[i] != 0 ? -1 : planeVertices[static_cast<size_t>(indexMap[i])].point;
    };
    // Copies of points of the cut, per half: (vertex there, outline point); and the triangles (first index) with
    // two or more corners on the cut, which a merge of points may collapse.
    std::vector<std::pair<int, int>> onPlaneCopies[2];
    std::vector<size_t> planeTriangles[2];
    const auto copyIn = [&](int which, int corner) {
        MeshBuilder& h = halves[which];
        const auto add = [&](int& copy, int point, Vector2 uv, Vector3 normal, Vector4 tangent) {
            if (copy < 0) {
                copy = h.VertexCount();
                h.AddVertex(outline.Position(point), uv, normal, tangent);
                onPlaneCopies[which].emplace_back(copy, point);
            }
            return copy;
        };
        if (corner < 0) {
            EdgeCut& c = cuts[static_cast<size_t>(-1 - corner)];
            return add(c.copy[which], c.point, c.uv, c.normal, c.tangent);
        }
        const auto i = static_cast<size_t>(corner);
        if (side[i] != 0)
            return indexMap[i];
        PlaneVertex& v = planeVertices[static_cast<size_t>(indexMap[i])];
        return add(v.copy[which], v.point, source.uvs[i], source.normals[i], source.tangents[i]);
    };
    // The outline is the positive half's boundary: its edges on the cut, each run as that half's triangle runs.
    const auto emit = [&](int which, int c0, int c1, int c2) {
        const int points[3] = {pointOf(c0), pointOf(c1), pointOf(c2)};
        if ((points[0] >= 0) + (points[1] >= 0) + (points[2] >= 0) >= 2) {
            planeTriangles[which].push_back(halves[which].triangles.size());
            if (which == 1)
                for (int k = 0; k < 3; ++k)
                    if (points[k] >= 0 && points[(k + 1) % 3] >= 0)
                        outline.AddSegment(points[k], points[(k + 1) % 3]);
        }
        const int a = copyIn(which, c0), b = copyIn(which, c1), c = copyIn(which, c2);
        halves[which].triangles.insert(halves[which].triangles.end(), {a, b, c});
    };

    const size_t triangleCount = source.triangles.size() / 3;
    for (size_t k = 0; k < triangleCount; ++k) {
        const int i0 = source.triangles[3 * k], i1 = source.triangles[3 * k + 1], i2 = source.triangles[3 * k + 2];
        assert(i0 >= 0 && i1 >= 0 && i2 >= 0 && static_cast<size_t>(std::max({i0, i1, i2})) < vertexCount &&
               "triangle index outside the vertex list");
        const int s[3] = {side[static_cast<size_t>(i0)], side[static_cast<size_t>(i1)], side[static_cast<size_t>(i2)]};
        if (s[0] == s[1] && s[1] == s[2] && s[0] != 0) {
            auto& tris = halves[s[0] > 0 ? 1 : 0].triangles;
            tris.insert(tris.end(), {indexMap[static_cast<size_t>(i0)], indexMap[static_cast<size_t>(i1)],
                                     indexMap[static_cast<size_t>(i2)]});
            continue;
        }
        const bool hasPositive = s[0] > 0 || s[1] > 0 || s[2] > 0;
        const bool hasNegative = s[0] < 0 || s[1] < 0 || s[2] < 0;
        if (hasPositive != hasNegative) {
            emit(hasPositive ? 1 : 0, i0, i1, i2);
            continue;
        }
        if (!hasPositive) {
            // A face lying in the plane bounds the half on the side it does not face.
            const Vector3 a = source.vertices[static_cast<size_t>(i0)], b = source.vertices[static_cast<size_t>(i1)],
                          c = source.vertices[static_cast<size_t>(i2)];
            const Vector3 f = Vector3::Cross(b - a, c - a);
            emit(nx * f.x + ny * f.y + nz * f.z > 0 ? 0 : 1, i0, i1, i2);
            continue;
        }
        // A cyclic rotation keeps the winding: the vertex on the plane first, else the one alone on its side.
        const int corner[3] = {i0, i1, i2};
        if (s[0] == 0 || s[1] == 0 || s[2] == 0) {
            const int first = s[0] == 0 ? 0 : s[1] == 0 ? 1 : 2;
            const int z = corner[first], x = corner[(first + 1) % 3], y = corner[(first + 2) % 3];
            const int p = cutBetween(x, y);
            const int xSide = s[(first + 1) % 3] > 0 ? 1 : 0;
            emit(xSide, z, x, p);
            emit(1 - xSide, z, p, y);
            continue;
        }
        const int first = s[1] != s[0] && s[1] != s[2] ? 1 : s[2] != s[0] && s[2] != s[1] ? 2 : 0;
        const int lone = corner[first], second = corner[(first + 1) % 3], third = corner[(first + 2) % 3];
        const int loneSide = s[first] > 0 ? 1 : 0;
        const int p1 = cutBetween(lone, second), p2 = cutBetween(lone, third);
        emit(loneSide, lone, p1, p2);
        emit(1 - loneSide, second, third, p2);
        emit(1 - loneSide, second, p2, p1);
    }

    // Points of the cut closer than the weld distance become one, in both halves and the cap alike, so that the
    // welds below cannot move a point of the cut in one half only. Triangles this collapses go.
    if (outline.PointCount() > 1 && outline.MergeCloserThan(samePoint))
        for (int which = 0; which < 2; ++which)
            MoveToMergedPoints(halves[which], onPlaneCopies[which], planeTriangles[which], outline);

    // Every piece keeps the reference box of the very first mesh, so cap uvs line up across generations.
    MeshBuilder& negative = halves[0];
    MeshBuilder& positive = halves[1];
    positive.WeldVertices(static_cast<float>(samePoint));
    positive.boundsCenter = source.boundsCenter;
    positive.boundsSize = source.boundsSize;
    negative.WeldVertices(static_cast<float>(samePoint));
    negative.boundsCenter = source.boundsCenter;
    negative.boundsSize = source.boundsSize;

    cube->AttachToParent();
    KeepPlacement(self, world);

    const auto makePiece = [&](std::span<const MeshBuilder* const> builders, const std::string& name) -> Node& {
        Node& piece = engine::Instantiate(self, nullptr, true);
        piece.GetComponent<SplitObject>()->ApplyBuilders(builders);
        piece.SetName(name);
        piece.GetComponent<slicing::CubeBehavior>()->AttachToParent();
        KeepPlacement(piece, world);
        return piece;
    };

    std::optional<MeshBuilder> cap;
    if (buildCaps && outline.SegmentCount() >= 2)
        cap = CapFrom(outline, n);
    if (cap && !cap->triangles.empty()) {
        const MeshBuilder* firstParts[] = {&negative, &*cap};
        Node& first = makePiece(firstParts, slicing::SlicingStrings::FirstCappedPieceName());
        cap->FlipFaces();
        const MeshBuilder* secondParts[] = {&positive, &*cap};
        Node& second = makePiece(secondParts, slicing::SlicingStrings::SecondCappedPieceName());
        FinishSplit(first, second, !anyNegative, !anyPositive);
        return {&first, &second};
    }
    const MeshBuilder* firstParts[] = {&positive};
    Node& first = makePiece(firstParts, slicing::SlicingStrings::FirstPlainPieceName());
    const MeshBuilder* secondParts[] = {&negative};
    Node& second = makePiece(secondParts, slicing::SlicingStrings::SecondPlainPieceName());
    FinishSplit(first, second, !anyPositive, !anyNegative);
    return {&first, &second};
}

void SplitObject::CutTriangle(MeshBuilder& loneBuilder, MeshBuilder& pairBuilder, Vector3 p, Vector3 n,
                              const std::vector<int>& indexMap, int lone, int second, int third, Vector3& cutA,
                              Vector3& cutB) const {
    const MeshBuilder& source = Builder();
    const auto at = [](const auto& list, int index) { return list[static_cast<size_t>(index)]; };
    const Vector3 a = at(source.vertices, lone), b = at(source.vertices, second), c = at(source.vertices, third);
    const float d = Vector3::Dot(p - a, n);
    const CutAttributes one = Interpolate(source, lone, second, engine::Mathf::Clamp01(d / Vector3::Dot(b - a, n)));
    const CutAttributes two = Interpolate(source, lone, third, engine::Mathf::Clamp01(d / Vector3::Dot(c - a, n)));

    const int k1 = loneBuilder.VertexCount();
    loneBuilder.AddVertex(one.position, one.uv, one.normal, one.tangent);
    const int k2 = loneBuilder.VertexCount();
    loneBuilder.AddVertex(two.position, two.uv, two.normal, two.tangent);
    loneBuilder.triangles.insert(loneBuilder.triangles.end(), {at(indexMap, lone), k1, k2});

    const int m1 = pairBuilder.VertexCount();
    pairBuilder.AddVertex(one.position, one.uv, one.normal, one.tangent);
    const int m2 = pairBuilder.VertexCount();
    pairBuilder.AddVertex(two.position, two.uv, two.normal, two.tangent);
    pairBuilder.triangles.insert(pairBuilder.triangles.end(),
                                 {at(indexMap, second), at(indexMap, third), m2, at(indexMap, second), m2, m1});

    cutA = one.position;
    cutB = two.position;
}

std::optional<MeshBuilder> SplitObject::BuildCap(std::vector<Vector3> points, Vector3 n) const {
    if (points.size() < 3) {
        GetWorld().GetLog().Error(slicing::SlicingStrings::TooFewCapPointsMessage());
        return std::nullopt;
    }
    slicing::CapOutline outline;
    Vector3 lo = points[0], hi = points[0];
    for (size_t k = 0; k + 1 < points.size(); k += 2) {
        outline.AddSegment(outline.PointAt(points[k]), outline.PointAt(points[k + 1]));
        lo = Vector3::Min(lo, Vector3::Min(points[k], points[k + 1]));
        hi = Vector3::Max(hi, Vector3::Max(points[k], points[k + 1]));
    }
    const Vector3 extent = hi - lo;
    outline.MergeCloserThan(kSamePoint * std::max({extent.x, extent.y, extent.z}));
    return CapFrom(outline, n);
}

MeshBuilder SplitObject::CapFrom(const slicing::CapOutline& outline, Vector3 n) const {
    std::vector<int> points, triangles;
    outline.Triangulate(n, points, triangles);
    const Vector4 tangent = MeshBuilder::TangentFromNormal(n);
    MeshBuilder cap;
    for (const int id : points)
        cap.AddVertex(outline.Position(id), {0.0f, 0.0f}, n, tangent);
    cap.triangles = std::move(triangles);
    if (builder_) {
        cap.boundsCenter = builder_->boundsCenter;
        cap.boundsSize = builder_->boundsSize;
    }
    cap.ProjectUVs(capUvRect);
    return cap;
}

void SplitObject::ApplyBuilders(std::span<const MeshBuilder* const> builders) {
    assert(!builders.empty() && "ApplyBuilders needs at least one builder");
    // Meshes placed by identity matrices and merged into one sub-mesh are the builders' lists laid end to end,
    // each builder's indexes offset by the vertices before it. Building that once spares a mesh per builder.
    MeshBuilder combined;
    size_t vertexCount = 0, indexCount = 0;
    for (const MeshBuilder* b : builders) {
        vertexCount += b->vertices.size();
        indexCount += b->triangles.size();
    }
    combined.vertices.reserve(vertexCount);
    combined.uvs.reserve(vertexCount);
    combined.normals.reserve(vertexCount);
    combined.tangents.reserve(vertexCount);
    combined.triangles.reserve(indexCount);
    for (const MeshBuilder* b : builders) {
        const int base = combined.VertexCount();
        combined.vertices.insert(combined.vertices.end(), b->vertices.begin(), b->vertices.end());
        combined.uvs.insert(combined.uvs.end(), b->uvs.begin(), b->uvs.end());
        combined.normals.insert(combined.normals.end(), b->normals.begin(), b->normals.end());
        combined.tangents.insert(combined.tangents.end(), b->tangents.begin(), b->tangents.end());
        for (int index : b->triangles)
            combined.triangles.push_back(index + base);
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(combined.vertices);
    mesh->SetUv(combined.uvs);
    mesh->SetNormals(combined.normals);
    mesh->SetTangents(combined.tangents);
    mesh->SetTriangles(combined.triangles, 0);
    mesh->RecalculateBounds();
    if (auto* filter = GetComponent<engine::MeshFilter>()) {
        if (filter->sharedMesh)
            mesh->name = filter->sharedMesh->name;
        filter->SetOwnedMesh(mesh);
    }
    if (auto* collider = GetComponent<engine::MeshCollider>())
        collider->SetMesh(mesh);
    combined.boundsCenter = builders[0]->boundsCenter;
    combined.boundsSize = builders[0]->boundsSize;
    builder_ = std::move(combined);
}

void SplitObject::FinishSplit(Node& first, Node& second, bool firstFlat, bool secondFlat) {
    const auto widthAndDepth = [](const Node& piece) {
        const auto* renderer = piece.GetComponent<engine::MeshRenderer>();
        const Vector3 size = renderer ? renderer->WorldBounds().Size() : Vector3::Zero();
        return size.x + size.z;
    };
    first.SetTag(slicing::SlicingStrings::FirstPieceTag());
    second.SetTag(slicing::SlicingStrings::SecondPieceTag());
    // Strict, so that a not-a-number size keeps its piece. A flat piece (no vertex off the plane on its side)
    // has no thickness to keep, however wide.
    if (firstFlat || widthAndDepth(first) < 0.001f) {
        first.SetTag(slicing::SlicingStrings::FirstPieceDegenerateTag());
        DetachAndDestroy(first);
    }
    if (secondFlat || widthAndDepth(second) < 0.001f) {
        second.SetTag(slicing::SlicingStrings::SecondPieceDegenerateTag());
        DetachAndDestroy(second);
    }
    DetachAndDestroy(GetNode());
}

void SplitObject::DetachAndDestroy(Node& node) {
    node.SetParent(nullptr, true);
    node.GetWorld().Destroy(node);
}

} // namespace SplitMesh
