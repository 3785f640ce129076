#include "slicing/SplitObject.h"

#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "slicing/CubeBehavior.h"
#include "slicing/SlicingStrings.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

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

/// Points of a cut outline closer than this (squared) are the same point.
constexpr double kSamePointSquared = 1e-6;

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

    const Vector3 p = self.InverseTransformPoint(plane.normal * -plane.distance);
    const Vector3 n = Vector3::Scale(self.InverseTransformDirection(plane.normal), self.LocalScale()).Normalized();

    MeshBuilder positive;
    MeshBuilder negative;
    const size_t vertexCount = source.vertices.size();
    // Reserving only claims address space; each side touches the memory it fills.
    for (MeshBuilder* b : {&positive, &negative}) {
        b->vertices.reserve(vertexCount);
        b->uvs.reserve(vertexCount);
        b->normals.reserve(vertexCount);
        b->tangents.reserve(vertexCount);
        b->triangles.reserve(source.triangles.size());
    }
    std::vector<bool> side(vertexCount);
    std::vector<int> indexMap(vertexCount);
    for (size_t i = 0; i < vertexCount; ++i) {
        // A vertex on the plane is positive; a not-a-number distance fails the test and counts as negative.
        side[i] = Vector3::Dot(source.vertices[i] - p, n) >= 0.0f;
        MeshBuilder& target = side[i] ? positive : negative;
        indexMap[i] = target.VertexCount();
        target.AddVertex(source.vertices[i], source.uvs[i], source.normals[i], source.tangents[i]);
    }

    std::vector<Vector3> cutPoints;
    const size_t triangleCount = source.triangles.size() / 3;
    for (size_t k = 0; k < triangleCount; ++k) {
        const int i0 = source.triangles[3 * k], i1 = source.triangles[3 * k + 1], i2 = source.triangles[3 * k + 2];
        assert(i0 >= 0 && i1 >= 0 && i2 >= 0 && static_cast<size_t>(std::max({i0, i1, i2})) < vertexCount &&
               "triangle index outside the vertex list");
        const bool s0 = side[static_cast<size_t>(i0)], s1 = side[static_cast<size_t>(i1)],
                   s2 = side[static_cast<size_t>(i2)];
        if (s0 == s1 && s1 == s2) {
            auto& tris = (s0 ? positive : negative).triangles;
            tris.insert(tris.end(), {indexMap[static_cast<size_t>(i0)], indexMap[static_cast<size_t>(i1)],
                                     indexMap[static_cast<size_t>(i2)]});
            continue;
        }
        // A cyclic rotation that puts the lone vertex first keeps the winding.
        int lone = i0, second = i1, third = i2;
        if (s1 != s0 && s1 != s2) {
            lone = i1;
            second = i2;
            third = i0;
        } else if (s2 != s0 && s2 != s1) {
            lone = i2;
            second = i0;
            third = i1;
        }
        Vector3 cutA, cutB;
        if (side[static_cast<size_t>(lone)]) {
            CutTriangle(positive, negative, p, n, indexMap, lone, second, third, cutA, cutB);
            cutPoints.push_back(cutA);
            cutPoints.push_back(cutB);
        } else {
            // Reversed, so that every segment runs the same way around the outline.
            CutTriangle(negative, positive, p, n, indexMap, lone, second, third, cutA, cutB);
            cutPoints.push_back(cutB);
            cutPoints.push_back(cutA);
        }
    }

    // Every piece keeps the reference box of the very first mesh, so cap uvs line up across generations.
    positive.WeldVertices(0.001f);
    positive.boundsCenter = source.boundsCenter;
    positive.boundsSize = source.boundsSize;
    negative.WeldVertices(0.001f);
    negative.boundsCenter = source.boundsCenter;
    negative.boundsSize = source.boundsSize;

    auto* cube = GetComponent<slicing::CubeBehavior>();
    cube->AttachToParent();

    const auto makePiece = [&](std::span<const MeshBuilder* const> builders, const std::string& name) -> Node& {
        Node& piece = engine::Instantiate(self, nullptr, true);
        piece.GetComponent<SplitObject>()->ApplyBuilders(builders);
        piece.SetName(name);
        piece.GetComponent<slicing::CubeBehavior>()->AttachToParent();
        return piece;
    };

    std::optional<MeshBuilder> cap;
    if (buildCaps && cutPoints.size() >= 3)
        cap = BuildCap(std::move(cutPoints), n);
    if (cap) {
        const MeshBuilder* firstParts[] = {&negative, &*cap};
        Node& first = makePiece(firstParts, slicing::SlicingStrings::FirstCappedPieceName());
        cap->FlipFaces();
        const MeshBuilder* secondParts[] = {&positive, &*cap};
        Node& second = makePiece(secondParts, slicing::SlicingStrings::SecondCappedPieceName());
        FinishSplit(first, second);
        return {&first, &second};
    }
    const MeshBuilder* firstParts[] = {&positive};
    Node& first = makePiece(firstParts, slicing::SlicingStrings::FirstPlainPieceName());
    const MeshBuilder* secondParts[] = {&negative};
    Node& second = makePiece(secondParts, slicing::SlicingStrings::SecondPlainPieceName());
    FinishSplit(first, second);
    return {&first, &second};
}

void SplitObject::CutTriangle(MeshBuilder& loneBuilder, MeshBuilder& pairBuilder, Vector3 p, Vector3 n,
                              const std::vector<int>& indexMap, int lone, int second, int third, Vector3& cutA,
                              Vector3& cutB) const {
    const MeshBuilder& source = Builder();
    const auto at = [](const auto& list, int index) { return list[static_cast<size_t>(index)]; };
    const Vector3 a = at(source.vertices, lone), b = at(source.vertices, second), c = at(source.vertices, third);
    const Vector2 uvA = at(source.uvs, lone), uvB = at(source.uvs, second), uvC = at(source.uvs, third);
    const Vector3 nA = at(source.normals, lone), nB = at(source.normals, second), nC = at(source.normals, third);
    const Vector4 gA = at(source.tangents, lone), gB = at(source.tangents, second), gC = at(source.tangents, third);

    const float d = Vector3::Dot(p - a, n);
    const float t1 = engine::Mathf::Clamp01(d / Vector3::Dot(b - a, n));
    const float t2 = engine::Mathf::Clamp01(d / Vector3::Dot(c - a, n));
    const Vector3 p1 = a + (b - a) * t1;
    const Vector3 p2 = a + (c - a) * t2;
    const Vector2 uv1 = LerpUnclamped(uvA, uvB, t1);
    const Vector2 uv2 = LerpUnclamped(uvA, uvC, t2);
    const Vector3 n1 = (nA + (nB - nA) * t1).Normalized();
    const Vector3 n2 = (nA + (nC - nA) * t2).Normalized();
    const Vector4 g1 = Normalised(LerpUnclamped(gA, gB, t1));
    const Vector4 g2 = Normalised(LerpUnclamped(gA, gC, t2));

    const int k1 = loneBuilder.VertexCount();
    loneBuilder.AddVertex(p1, uv1, n1, g1);
    const int k2 = loneBuilder.VertexCount();
    loneBuilder.AddVertex(p2, uv2, n2, g2);
    loneBuilder.triangles.insert(loneBuilder.triangles.end(), {at(indexMap, lone), k1, k2});

    const int m1 = pairBuilder.VertexCount();
    pairBuilder.AddVertex(p1, uv1, n1, g1);
    const int m2 = pairBuilder.VertexCount();
    pairBuilder.AddVertex(p2, uv2, n2, g2);
    pairBuilder.triangles.insert(pairBuilder.triangles.end(),
                                 {at(indexMap, second), at(indexMap, third), m2, at(indexMap, second), m2, m1});

    cutA = p1;
    cutB = p2;
}

std::optional<MeshBuilder> SplitObject::BuildCap(std::vector<Vector3> points, Vector3 n) const {
    if (points.size() < 3) {
        GetWorld().GetLog().Error(slicing::SlicingStrings::TooFewCapPointsMessage());
        return std::nullopt;
    }
    const auto same = [](Vector3 a, Vector3 b) {
        return static_cast<double>((a - b).SqrMagnitude()) < kSamePointSquared;
    };
    if (points.size() == 3) {
        points.erase(points.begin() + 2);
    } else {
        // Points come in segments (2k, 2k + 1). Step i has the chain's end in i + 1 and moves the segment that
        // continues it to i + 2, i + 3; dropping i + 2 (the duplicate of the end) leaves its far end there.
        for (size_t i = 0; i + 3 < points.size(); ++i) {
            const Vector3 end = points[i + 1];
            const Vector3 following = points[i + 3];
            for (size_t s = i + 2; s + 1 < points.size(); s += 2) {
                if (same(points[s], end)) {
                    points[s] = points[i + 2];
                    points[i + 3] = points[s + 1];
                    points[s + 1] = following;
                    break;
                }
                if (same(points[s + 1], end)) {
                    points[s + 1] = points[i + 2];
                    points[i + 3] = points[s];
                    points[s] = following;
                    break;
                }
            }
            points.erase(points.begin() + static_cast<long>(i) + 2);
        }
        // A closed outline ends on a copy of its first point.
        points.pop_back();
    }

    const Vector4 tangent = MeshBuilder::TangentFromNormal(n);
    MeshBuilder cap;
    for (const Vector3& q : points)
        cap.AddVertex(q, {0.0f, 0.0f}, n, tangent);
    for (int j = 1; j + 1 < static_cast<int>(points.size()); ++j)
        cap.triangles.insert(cap.triangles.end(), {0, j, j + 1});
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

void SplitObject::FinishSplit(Node& first, Node& second) {
    const auto widthAndDepth = [](const Node& piece) {
        const auto* renderer = piece.GetComponent<engine::MeshRenderer>();
        const Vector3 size = renderer ? renderer->WorldBounds().Size() : Vector3::Zero();
        return size.x + size.z;
    };
    first.SetTag(slicing::SlicingStrings::FirstPieceTag());
    second.SetTag(slicing::SlicingStrings::SecondPieceTag());
    // Strict, so that a not-a-number size keeps its piece.
    if (widthAndDepth(first) < 0.001f) {
        first.SetTag(slicing::SlicingStrings::FirstPieceDegenerateTag());
        DetachAndDestroy(first);
    }
    if (widthAndDepth(second) < 0.001f) {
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
