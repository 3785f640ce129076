#pragma once

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/mesh/Mesh.h"

#include <memory>
#include <vector>

namespace slicing {

/// The editable form of a triangle mesh that slicing works on: growable attribute lists with one entry per vertex,
/// a triangle index list and a reference box for cap texture coordinates. A plain value; no scene presence.
///
/// The attribute lists have equal lengths and every index names a vertex; the operations assume this and the
/// splitter keeps it by adding vertices through AddVertex only. Walks over triangles take whole triangles only.
class MeshBuilder {
public:
    /// Positions in the mesh's own space.
    std::vector<engine::Vector3> vertices;
    /// Three indexes per triangle, front faces along Cross(b − a, c − a).
    std::vector<int> triangles;
    std::vector<engine::Vector2> uvs;
    std::vector<engine::Vector3> normals;
    /// Direction in x, y, z; handedness sign in w.
    std::vector<engine::Vector4> tangents;
    /// Size of the box ProjectUVs normalises positions into; not derived from the lists.
    engine::Vector3 boundsSize;
    /// Centre of that box.
    engine::Vector3 boundsCenter;

    /// Empty lists and a zero reference box.
    MeshBuilder() = default;
    /// Copies of the mesh's positions, all sub-meshes' indexes in order, uv channel 0, normals and tangents; the
    /// reference box is the mesh's local bounds.
    explicit MeshBuilder(const engine::Mesh& mesh);

    int VertexCount() const { return static_cast<int>(vertices.size()); }

    /// Appends one vertex to the four attribute lists; adds no index.
    void AddVertex(engine::Vector3 position, engine::Vector2 uv, engine::Vector3 normal, engine::Vector4 tangent);

    /// A new mesh of one sub-mesh holding copies of the lists.
    std::shared_ptr<engine::Mesh> ToMesh() const;

    /// Box projection of every triangle inside the reference box along its dominant axis, mapped into `rect`; the
    /// last triangle to use a vertex wins. Refused, with every list left untouched and false returned, when `uvs`
    /// is shorter than `vertices` or the reference box has a zero or non-finite extent on some axis.
    bool ProjectUVs(const engine::Rect& rect);

    /// Reverses the winding of every triangle, negates every normal and sets every tangent's w to −1.
    void FlipFaces();

    /// Merges vertex j into an earlier vertex a when positions and uvs lie closer than `threshold` and the normals'
    /// dot product exceeds 0.999. The result is that of a pairwise scan over a = 0, 1, … and j = a + 1, a + 2, …
    /// which after a merge skips the vertex that moved into slot j; a spatial hash keeps it near linear. Degenerate
    /// triangles stay. Does nothing when uvs, normals or tangents are fewer than the vertices.
    void WeldVertices(float threshold);

    /// A tangent for a flat face with this normal: the part of the world up axis (or forward, for an up normal)
    /// lying in the face, not normalised, with w = 1.
    static engine::Vector4 TangentFromNormal(engine::Vector3 normal);
};

} // namespace slicing
