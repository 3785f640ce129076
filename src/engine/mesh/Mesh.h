#pragma once

#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// One index range of a mesh, drawn with one material.
struct SubMeshDescriptor {
    int indexStart = 0;
    int indexCount = 0;
    /// Added to every index of the range.
    int baseVertex = 0;
    /// Local bounds of the vertices the range uses (filled by RecalculateBounds).
    Bounds bounds;
};

class Mesh;

/// One mesh placed by a matrix, for Mesh::CombineMeshes.
struct CombineInstance {
    std::shared_ptr<const Mesh> mesh;
    int subMeshIndex = 0;
    Matrix4x4 transform;
};

/// A triangle mesh: plain data shared by physics, rendering, slicing and denting. Not thread-safe; a worker
/// may read a mesh only while the main thread leaves it alone.
class Mesh {
public:
    Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);
    /// The moved-from mesh is left empty with an identifier of its own, so no two live meshes share one.
    Mesh(Mesh&& other) noexcept;
    Mesh& operator=(Mesh&& other) noexcept;

    /// Unique for the process; a copy gets a new one.
    std::uint64_t Id() const { return id_; }
    /// Bumped on every change, so renderers and colliders know when to rebuild.
    std::uint64_t Version() const { return version_; }
    void MarkChanged() { ++version_; }

    std::string name;
    /// The resource name this mesh was loaded as, kept by copies (a filter's own instance); empty for a mesh made at
    /// run time. State dumps name a mesh by it, so that they load again.
    std::string resource;

    const std::vector<Vector3>& Vertices() const { return vertices_; }
    const std::vector<Vector2>& Uv() const { return uv_; }
    const std::vector<Vector3>& Normals() const { return normals_; }
    const std::vector<Vector4>& Tangents() const { return tangents_; }
    void SetVertices(std::vector<Vector3> v);
    void SetUv(std::vector<Vector2> v);
    void SetNormals(std::vector<Vector3> v);
    void SetTangents(std::vector<Vector4> v);
    int VertexCount() const { return static_cast<int>(vertices_.size()); }

    int SubMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    /// Keeps the existing ranges that fit; new ranges start empty.
    void SetSubMeshCount(int count);
    const SubMeshDescriptor& GetSubMesh(int index) const;
    /// Replaces the indexes of one sub-mesh (base vertex 0), keeping the other sub-meshes' indexes.
    void SetTriangles(const std::vector<int>& triangles, int subMesh);
    /// The indexes of one sub-mesh with its base vertex applied.
    std::vector<int> GetTriangles(int subMesh) const;
    /// All indexes of every sub-mesh, in sub-mesh order, base vertices applied.
    std::vector<int> GetAllTriangles() const;
    const std::vector<int>& RawIndices() const { return indices_; }

    const Bounds& GetBounds() const { return bounds_; }
    void SetBounds(const Bounds& b) { bounds_ = b; }

    /// Area-weighted vertex normals from the faces (front face along Cross(b - a, c - a)).
    void RecalculateNormals();
    /// Local bounds of all vertices, and of each sub-mesh's vertices.
    void RecalculateBounds();
    /// Tangents from positions, uvs and normals; w holds the handedness sign (±1).
    void RecalculateTangents();
    void Clear();

    /// Replaces this mesh by the given meshes transformed by their matrices; with mergeSubMeshes every range lands
    /// in sub-mesh 0, else each instance becomes a sub-mesh of its own.
    void CombineMeshes(const std::vector<CombineInstance>& instances, bool mergeSubMeshes = true);

private:
    static std::uint64_t NextId();

    std::uint64_t id_;
    std::uint64_t version_ = 0;
    std::vector<Vector3> vertices_;
    std::vector<Vector2> uv_;
    std::vector<Vector3> normals_;
    std::vector<Vector4> tangents_;
    std::vector<int> indices_;
    std::vector<SubMeshDescriptor> subMeshes_;
    Bounds bounds_;
};

using MeshPtr = std::shared_ptr<Mesh>;

} // namespace engine
