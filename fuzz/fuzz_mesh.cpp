// Mesh files: a refused file says why in one line; a loaded mesh has every attribute per vertex and only indexes
// into its vertex list, and writes back to a file that loads again.

#include "FuzzSupport.h"
#include "engine/assets/MeshFile.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

bool Finite(const engine::Mesh& mesh) {
    for (const auto& v : mesh.Vertices())
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return false;
    for (const auto& v : mesh.Normals())
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return false;
    for (const auto& v : mesh.Uv())
        if (!std::isfinite(v.x) || !std::isfinite(v.y))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto mesh = engine::ParseMeshFile(text, "fuzz.mesh.json", &error);
    if (!mesh) {
        fuzz::Check(!error.empty() && error.find('\n') == std::string::npos, "a refusal is one line");
        return 0;
    }
    const size_t count = mesh->Vertices().size();
    fuzz::Check(mesh->Uv().empty() || mesh->Uv().size() == count, "one uv per vertex");
    fuzz::Check(mesh->Normals().size() == count, "one normal per vertex");
    fuzz::Check(mesh->Tangents().size() == count, "one tangent per vertex");
    fuzz::Check(mesh->SubMeshCount() >= 1 && mesh->SubMeshCount() <= static_cast<int>(engine::kMaxSubMeshes),
                "the sub-mesh count is bounded");
    for (int s = 0; s < mesh->SubMeshCount(); ++s)
        for (int index : mesh->GetTriangles(s))
            fuzz::Check(index >= 0 && static_cast<size_t>(index) < count, "every index names a vertex");

    // Computed normals of degenerate triangles may not be numbers, which a file cannot hold.
    if (!Finite(*mesh))
        return 0;
    const auto back = engine::ParseMeshFile(engine::WriteMeshFile(*mesh), "again.mesh.json", &error);
    if (!back)
        std::fprintf(stderr, "%s\n", error.c_str());
    fuzz::Check(back && back->Vertices() == mesh->Vertices() && back->SubMeshCount() == mesh->SubMeshCount(),
                "a written mesh loads back the same");
    return 0;
}
