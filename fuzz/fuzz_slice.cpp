// The splitter: a small random mesh (bytes give positions, uvs and triangles) cut by up to three random planes, each
// live piece by every plane. After every split the builder of every piece holds one uv, normal and tangent per
// vertex and whole triangles of valid indexes only, and mirrors the piece's mesh.

#include "FuzzSupport.h"
#include "engine/mesh/Mesh.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "slicing/CubeBehavior.h"
#include "slicing/SlicingTypes.h"
#include "slicing/SplitObject.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Whatever the bytes, the indexes come out valid, so a bad one found later was not in the starting
// mesh.
std::shared_ptr<engine::Mesh> RandomMesh(fuzz::Bytes& in) {
    // 3 to 32 vertices: byte 29 gives 32 and byte 30 wraps back to 3. Each vertex then takes five
    // bytes, three for the position and two for the uv.
    const size_t count = 3 + in.Next() % 30;
    std::vector<engine::Vector3> vertices(count);
    std::vector<engine::Vector2> uvs(count);
    for (size_t i = 0; i < count; ++i) {
        vertices[i] = {in.Coordinate(), in.Coordinate(), in.Coordinate()};
        uvs[i] = {static_cast<float>(in.Next()) / 255.0f, static_cast<float>(in.Next()) / 255.0f};
    }
    // 1 to 40 triangles: byte 41 gives 2, so 6 indexes.
    std::vector<int> triangles(3 * (1 + in.Next() % 40));
    for (int& index : triangles)
        index = static_cast<int>(in.Next() % count);
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->SetVertices(std::move(vertices));
    mesh->SetUv(std::move(uvs));
    mesh->SetTriangles(triangles, 0);
    mesh->RecalculateNormals();
    mesh->RecalculateTangents();
    mesh->RecalculateBounds();
    return mesh;
}

void CheckPiece(const SplitMesh::SplitObject& piece) {
    if (!piece.HasBuilder())
        return;
    const slicing::MeshBuilder& b = piece.Builder();
    const size_t count = b.vertices.size();
    fuzz::Check(b.uvs.size() == count && b.normals.size() == count && b.tangents.size() == count,
                "one uv, normal and tangent per vertex");
    fuzz::Check(b.triangles.size() % 3 == 0, "whole triangles");
    for (int index : b.triangles)
        fuzz::Check(index >= 0 && static_cast<size_t>(index) < count, "every index names a vertex");
    const auto* filter = piece.GetComponent<engine::MeshFilter>();
    // Mirroring is judged by the vertex count alone.
    fuzz::Check(filter && filter->sharedMesh && filter->sharedMesh->Vertices().size() == count,
                "the builder mirrors the piece's mesh");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    slicing::RegisterSlicingTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The mesh, the caps flag, the plane count and the planes are read from one stream in that
    // order. Changing the order or number of reads changes what existing inputs mean.
    fuzz::Bytes in(data, size);
    engine::World world;
    engine::Node& object = world.CreateNode("Object");
    const auto mesh = RandomMesh(in);
    object.AddComponent<engine::MeshFilter>().sharedMesh = mesh;
    object.AddComponent<engine::MeshRenderer>();
    object.AddComponent<engine::MeshCollider>().SetMesh(mesh);
    auto& splitter = object.AddComponent<SplitMesh::SplitObject>();
    // An even byte turns caps on, and so does an input that has run out.
    splitter.buildCaps = (in.Next() & 1) == 0;
    object.AddComponent<slicing::CubeBehavior>();
    world.Step(1.0f / 60.0f);

    const int planes = 1 + in.Next() % 3;
    // An input used up by now cuts nothing, whatever the plane count. One that ends inside a plane
    // still cuts, with -31.75 for the coordinates it lacks.
    for (int p = 0; p < planes && !in.Empty(); ++p) {
        const engine::Vector3 normal{in.Coordinate(), in.Coordinate(), in.Coordinate()};
        const engine::Vector3 point{in.Coordinate(), in.Coordinate(), in.Coordinate()};
        // The pieces are listed before any is cut, so those this plane creates wait for the next
        // plane. Handles are kept instead of pointers because a split may end a piece still
        // waiting in the list.
        std::vector<engine::Handle<SplitMesh::SplitObject>> pieces;
        for (auto* piece : world.FindComponents<SplitMesh::SplitObject>())
            if (!piece->GetNode().IsDestroyed())
                pieces.emplace_back(piece);
        for (auto& piece : pieces) {
            if (SplitMesh::SplitObject* live = piece.GetAlive()) {
                live->Split(engine::Plane(normal, point));
                // Every live piece is checked again, not just the results of this split, so damage
                // to a neighbour shows at the split that caused it.
                for (auto* any : world.FindComponents<SplitMesh::SplitObject>())
                    if (!any->GetNode().IsDestroyed())
                        CheckPiece(*any);
            }
        }
        world.Step(1.0f / 60.0f);
    }
    return 0;
}
