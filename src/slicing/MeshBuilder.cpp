/*
 * Copies an engine mesh into growable lists, edits them and hands back a new mesh. Data enters
 * through the constructor or AddVertex, the editing methods change the lists in place, and ToMesh
 * copies them out. The lists are tied by position: entry i of each attribute list describes vertex
 * i, and triangles refer to vertices by that index, so an edit that moves vertices must rewrite
 * the indexes too.
 */
#include "slicing/MeshBuilder.h"

#include "slicing/WeldPlan.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <iterator>

namespace slicing {

using engine::Rect;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

// Nothing is padded when the mesh lacks uvs or tangents, which is why ProjectUVs and WeldVertices
// test the list lengths first.
MeshBuilder::MeshBuilder(const engine::Mesh& mesh)
    : vertices(mesh.Vertices()), triangles(mesh.GetAllTriangles()), uvs(mesh.Uv()), normals(mesh.Normals()),
      tangents(mesh.Tangents()), boundsSize(mesh.GetBounds().Size()), boundsCenter(mesh.GetBounds().center) {}

// The new vertex's index is what VertexCount() returned just before the call. The reference box
// does not grow with it.
void MeshBuilder::AddVertex(Vector3 position, Vector2 uv, Vector3 normal, Vector4 tangent) {
    vertices.push_back(position);
    uvs.push_back(uv);
    normals.push_back(normal);
    tangents.push_back(tangent);
}

std::shared_ptr<engine::Mesh> MeshBuilder::ToMesh() const {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->SetVertices(vertices);
    mesh->SetUv(uvs);
    mesh->SetNormals(normals);
    mesh->SetTangents(tangents);
    mesh->SetTriangles(triangles, 0);
    // Renderers cull by the bounds, so a mesh handed out must not keep the empty box of a new mesh.
    mesh->RecalculateBounds();
    return mesh;
}

bool MeshBuilder::ProjectUVs(const Rect& rect) {
    if (uvs.size() < vertices.size())
        return false;
    // A zero extent would put infinities and not-a-numbers into the normalised positions.
    for (int axis = 0; axis < 3; ++axis)
        if (!(std::isfinite(boundsSize[axis]) && boundsSize[axis] != 0.0f))
            return false;
    if (triangles.size() < 3)
        return true;

    const auto normalised = [this](int index) {
        const Vector3 v = vertices[static_cast<size_t>(index)];
        // Moves the box's minimum corner to the origin, so positions inside the box divide down to
        // 0..1. With size (2, 4, 2) and centre 0, vertex (1, 0, −1) becomes (2, 2, 0) and then (1,
        // 0.5, 0). A vertex outside the box lands outside 0..1, and so outside the rect.
        const Vector3 q = (v - boundsCenter) + boundsSize / 2.0f;
        return Vector3{q.x / boundsSize.x, q.y / boundsSize.y, q.z / boundsSize.z};
    };
    const float xMin = rect.XMin(), xMax = rect.XMax(), yMin = rect.YMin(), yMax = rect.YMax();
    const size_t count = triangles.size() / 3;
    for (size_t k = 0; k < count; ++k) {
        const int corner[3] = {triangles[3 * k], triangles[3 * k + 1], triangles[3 * k + 2]};
        assert(std::all_of(std::begin(corner), std::end(corner),
                           [this](int i) { return i >= 0 && static_cast<size_t>(i) < vertices.size(); }) &&
               "triangle index outside the vertex list");
        const Vector3 q[3] = {normalised(corner[0]), normalised(corner[1]), normalised(corner[2])};
        // Only the sizes of the components are compared, so the winding does not matter here.
        const Vector3 m = Vector3::Cross(q[0] - q[1], q[2] - q[1]);
        const float ax = std::fabs(m.x), ay = std::fabs(m.y), az = std::fabs(m.z);
        for (int c = 0; c < 3; ++c) {
            Vector2& uv = uvs[static_cast<size_t>(corner[c])];
            if (ax > ay && ax > az)
                uv = {q[c].z, q[c].y};
            else if (ay > ax && ay > az)
                uv = {q[c].x, q[c].z};
            else if (az > ax && az > ay)
                uv = {q[c].x, q[c].y};
            // Otherwise the two largest axes tie and the uv stays as it is.
        }
        // A corner repeated within one triangle is mapped once per occurrence.
        for (int c = 0; c < 3; ++c) {
            Vector2& uv = uvs[static_cast<size_t>(corner[c])];
            uv = {xMin + (xMax - xMin) * uv.x, yMin + (yMax - yMin) * uv.y};
        }
    }
    return true;
}

// Turning (a, b, c) into (a, c, b) negates Cross(b − a, c − a), so the front changes sides in step
// with the negated normals.
void MeshBuilder::FlipFaces() {
    if (triangles.size() >= 3) {
        const size_t count = triangles.size() / 3;
        for (size_t k = 0; k < count; ++k)
            std::swap(triangles[3 * k + 1], triangles[3 * k + 2]);
    }
    for (size_t i = 0; i < vertices.size(); ++i) {
        if (i < normals.size())
            normals[i] = -normals[i];
        // Set rather than negated: a cap flipped twice keeps w = −1.
        if (i < tangents.size())
            tangents[i].w = -1.0f;
    }
}

void MeshBuilder::WeldVertices(float threshold) {
    const size_t n = vertices.size();
    // compact erases up to entry n in all four lists, so each must reach that far.
    if (uvs.size() < n || normals.size() < n || tangents.size() < n)
        return;
    const WeldPlan plan = WeldPlan::Make(vertices, uvs, normals, threshold);
    if (plan.removedCount == 0)
        return;
    // out never passes i, so each survivor is read before its slot can be overwritten.
    const auto compact = [&](auto& list) {
        size_t out = 0;
        for (size_t i = 0; i < n; ++i)
            if (plan.Survives(i))
                list[out++] = list[i];
        // Entries past the vertex count (outside the invariant) keep their place after the survivors.
        list.erase(list.begin() + static_cast<long>(out), list.begin() + static_cast<long>(n));
    };
    compact(vertices);
    compact(normals);
    compact(tangents);
    compact(uvs);
    const int count = static_cast<int>(n);
    for (int& index : triangles) {
        // Two steps: old index to the vertex it merged into, then to that vertex's slot after
        // compaction. If vertex 2 of 4 merges into 0, index 2 becomes 0 and index 3 becomes 2.
        if (index >= 0 && index < count)
            index = plan.newIndex[static_cast<size_t>(plan.representative[static_cast<size_t>(index)])];
        else if (index >= count)
            index -= plan.removedCount; // Each removal below an index lowers it by one.
    }
}

// For a unit normal the result is up − normal · Dot(normal, up), so it shortens as the normal
// nears up: (0.6, 0.8, 0) gives (−0.48, 0.36, 0), of length 0.6.
Vector4 MeshBuilder::TangentFromNormal(Vector3 normal) {
    Vector3 t = Vector3::Cross(normal, Vector3::Up());
    if (t == Vector3::Zero())
        t = Vector3::Cross(normal, Vector3::Forward());
    return Vector4{Vector3::Cross(t, normal), 1.0f};
}

} // namespace slicing
