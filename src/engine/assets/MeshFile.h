#pragma once

#include "engine/mesh/Mesh.h"

#include <memory>
#include <string>

namespace engine {

/// Most index lists a mesh file may hold.
constexpr size_t kMaxSubMeshes = 64;

/// Parses a mesh file: {"vertices": [[x, y, z], …], "uv": [[u, v], …], "normals": [[x, y, z], …] (optional),
/// "subMeshes": [[i0, i1, i2, …], …]}. Missing normals and all tangents are computed. nullptr with a message on error.
std::shared_ptr<Mesh> ParseMeshFile(const std::string& text, const std::string& file, std::string* error);
/// The inverse of ParseMeshFile.
std::string WriteMeshFile(const Mesh& mesh);

} // namespace engine
