/*
 * Converts between a Mesh and its JSON text. Reading goes through flat float lists, which are
 * checked against each other before the Mesh is built; the triangles follow, and derived data is
 * computed last from what was set. The first problem found ends the parse with null and a message
 * that starts with the file name. Writing emits the same keys and leaves out bounds and tangents,
 * which the reader computes again.
 */
#include "engine/assets/MeshFile.h"

#include "engine/assets/FieldCodec.h"
#include "engine/assets/LoadContext.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace engine {

namespace {
using J = nlohmann::json;

// Appends the numbers of all entries to one flat list: [[1, 2, 3], [4, 5, 6]] with width 3 gives
// six floats. A missing key is no error and leaves `out` empty, which is how the caller sees that
// optional data is absent.
bool ReadVectors(const Json& root, const char* key, size_t width, std::vector<float>& out, std::string& why) {
    if (!root.contains(key))
        return true;
    const Json& a = root[key];
    if (!a.is_array()) {
        why = std::string("\"") + key + "\" must be an array";
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (!a[i].is_array() || a[i].size() != width) {
            why = std::string("\"") + key + "\"[" + std::to_string(i) + "] must hold " + std::to_string(width) +
                  " numbers";
            return false;
        }
        for (const auto& v : a[i]) {
            // The check has to come first: get<double> throws on a value that is not a number.
            if (!detail::FitsFloat(v)) {
                why = std::string("\"") + key + "\"[" + std::to_string(i) +
                      "] must hold finite numbers within the float range";
                return false;
            }
            out.push_back(static_cast<float>(v.get<double>()));
        }
    }
    return true;
}
} // namespace

std::shared_ptr<Mesh> ParseMeshFile(const std::string& text, const std::string& file, std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<Mesh> {
        if (error)
            *error = file + ": " + why;
        return nullptr;
    };
    Json root;
    std::string parseError;
    // A mesh file nests three levels; the margin only keeps hostile nesting from reaching the parser.
    if (!ParseJson(text, 16, &root, &parseError))
        return fail(parseError);
    if (!root.is_object())
        return fail("not a JSON object");
    std::vector<float> v, uv, n;
    std::string why;
    if (!ReadVectors(root, "vertices", 3, v, why) || !ReadVectors(root, "uv", 2, uv, why) ||
        !ReadVectors(root, "normals", 3, n, why))
        return fail(why);
    // The division is exact, as ReadVectors accepts only entries of three here. Without vertices
    // the count is 0.
    const size_t count = v.size() / 3;
    if (!uv.empty() && uv.size() / 2 != count)
        return fail("\"uv\" must have one entry per vertex");
    if (!n.empty() && n.size() / 3 != count)
        return fail("\"normals\" must have one entry per vertex");
    if (!root.contains("subMeshes") || !root["subMeshes"].is_array() || root["subMeshes"].empty())
        return fail("\"subMeshes\" must be a non-empty array of index lists");
    // Every sub-mesh costs a draw and a material slot each frame.
    if (root["subMeshes"].size() > kMaxSubMeshes)
        return fail("\"subMeshes\" holds " + std::to_string(root["subMeshes"].size()) + " lists, more than " +
                    std::to_string(kMaxSubMeshes));
    auto mesh = std::make_shared<Mesh>();
    std::vector<Vector3> verts(count);
    for (size_t i = 0; i < count; ++i)
        verts[i] = {v[i * 3], v[i * 3 + 1], v[i * 3 + 2]};
    mesh->SetVertices(std::move(verts));
    if (!uv.empty()) {
        std::vector<Vector2> t(count);
        for (size_t i = 0; i < count; ++i)
            t[i] = {uv[i * 2], uv[i * 2 + 1]};
        mesh->SetUv(std::move(t));
    }
    const Json& subs = root["subMeshes"];
    mesh->SetSubMeshCount(static_cast<int>(subs.size()));
    for (size_t s = 0; s < subs.size(); ++s) {
        // An empty list passes, as 0 is a multiple of 3.
        if (!subs[s].is_array() || subs[s].size() % 3 != 0)
            return fail("\"subMeshes\"[" + std::to_string(s) + "] must hold a multiple of 3 indexes");
        std::vector<int> idx;
        idx.reserve(subs[s].size());
        for (const auto& i : subs[s]) {
            long long index = 0;
            // Four vertices allow 0 to 3. With no vertices the upper bound is -1, so no index fits
            // and only empty lists get through.
            if (!detail::ReadInteger(i, 0, static_cast<long long>(count) - 1, index))
                return fail("\"subMeshes\"[" + std::to_string(s) + "] holds an index outside the vertex list");
            idx.push_back(static_cast<int>(index));
        }
        mesh->SetTriangles(idx, static_cast<int>(s));
    }
    // Normals come after the triangles, because computing them takes the positions and the index
    // lists together.
    if (!n.empty()) {
        std::vector<Vector3> norms(count);
        for (size_t i = 0; i < count; ++i)
            norms[i] = {n[i * 3], n[i * 3 + 1], n[i * 3 + 2]};
        mesh->SetNormals(std::move(norms));
    } else {
        mesh->RecalculateNormals();
    }
    mesh->RecalculateBounds();
    mesh->RecalculateTangents();
    return mesh;
}

std::string WriteMeshFile(const Mesh& mesh) {
    J root;
    // Starting from array() and not from null makes a mesh without vertices write [], which
    // ReadVectors accepts; it would refuse null.
    J v = J::array(), uv = J::array(), n = J::array(), subs = J::array();
    for (const auto& p : mesh.Vertices())
        v.push_back({p.x, p.y, p.z});
    for (const auto& p : mesh.Uv())
        uv.push_back({p.x, p.y});
    for (const auto& p : mesh.Normals())
        n.push_back({p.x, p.y, p.z});
    for (int s = 0; s < mesh.SubMeshCount(); ++s)
        subs.push_back(mesh.GetTriangles(s));
    root["vertices"] = v;
    // Empty lists are left out; the reader treats a missing key the same way.
    if (!uv.empty())
        root["uv"] = uv;
    if (!n.empty())
        root["normals"] = n;
    root["subMeshes"] = subs;
    return root.dump();
}

} // namespace engine
