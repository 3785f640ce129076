/*
 * Turns resource names into file paths, text, meshes and parsed template JSON, with one
 * mutex-guarded cache for the whole process. A name that stands for a file passes the name check,
 * the check that its resolved path stays inside the folder, the size-limited read and then a
 * parser; only a fully loaded result enters the cache. The assets root lives in the same cache,
 * because entries are valid only for the root they were loaded from. Resolve locks the mutex
 * through AssetsRoot, so the loaders must not hold it while they resolve.
 */
#include "engine/assets/Resources.h"

#include "engine/assets/LoadContext.h"
#include "engine/assets/MeshFile.h"
#include "engine/assets/SceneLoader.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/Primitives.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace engine {

namespace {

struct Cache {
    std::mutex mutex;
    std::string root;
    std::map<std::string, std::shared_ptr<Mesh>> meshes;
    // The file path is kept beside the JSON so that a cache hit can still tell the caller which
    // file to name in errors.
    std::map<std::string, std::pair<std::string, std::shared_ptr<const Json>>> templates;
};

Cache& GetCache() {
    static Cache cache;
    return cache;
}

bool ValidName(const std::string& name, std::string* error) {
    auto refuse = [&](const std::string& why) {
        if (error)
            *error = "resource name " + Quote(name) + " refused: " + why;
        return false;
    };
    if (name.empty())
        return refuse("it is empty");
    if (name.size() > 255)
        return refuse("it is longer than 255 characters");
    if (name.front() == '/')
        return refuse("it is absolute; names are relative to assets/resources");
    for (char c : name) {
        // Where char is signed, the bytes of non-ASCII letters are negative and would count as
        // control characters without this cast.
        const auto u = static_cast<unsigned char>(c);
        if (c == '\\' || u < 0x20 || u == 0x7F || c == ':')
            return refuse("it contains a backslash, colon or control character");
    }
    size_t start = 0;
    // The bound is inclusive so that a trailing slash is caught: for "a/" the second round starts
    // at 2, the size of the name, and finds an empty segment.
    while (start <= name.size()) {
        const size_t slash = name.find('/', start);
        const std::string seg = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (seg.empty())
            return refuse("it has an empty folder segment");
        if (seg == "." || seg == "..")
            return refuse("it would leave the resources folder");
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return true;
}

} // namespace

const std::string& Resources::AssetsRoot() {
    Cache& c = GetCache();
    std::lock_guard lock(c.mutex);
    // Worked out on first use. An environment variable that is set but empty counts as unset, and
    // setting an empty root brings this choice back.
    if (c.root.empty()) {
        const char* env = std::getenv("CARGORUN_ASSETS");
        c.root = env && *env ? env : CARGORUN_ASSETS_DIR;
    }
    return c.root;
}

void Resources::SetAssetsRoot(std::string path) {
    Cache& c = GetCache();
    std::lock_guard lock(c.mutex);
    c.root = std::move(path);
    c.meshes.clear();
    c.templates.clear();
}

bool Resources::Resolve(const std::string& name, const std::string& folder, const std::string& extension,
                        std::string* path, std::string* error) {
    if (!ValidName(name, error))
        return false;
    namespace fs = std::filesystem;
    const fs::path base = fs::path(AssetsRoot()) / folder;
    const fs::path file = base / (name + extension);
    // Symbolic links could still point outside: compare the resolved paths.
    std::error_code ec;
    // The base is resolved too, since the assets root may itself be reached through a link. The
    // weak form accepts a file that does not exist, so a missing file is reported by ReadFile
    // instead.
    const fs::path realBase = fs::weakly_canonical(base, ec);
    const fs::path realFile = fs::weakly_canonical(file, ec);
    // With base /a/meshes, a file inside gives "x.mesh.json", while a link to /b/x.mesh.json gives
    // "../../b/x.mesh.json" and is refused for its first part.
    const auto rel = realFile.lexically_relative(realBase);
    if (ec || rel.empty() || *rel.begin() == "..") {
        if (error)
            *error = "resource name " + Quote(name) + " refused: it resolves outside " + folder + "/";
        return false;
    }
    if (path)
        *path = file.string();
    return true;
}

bool Resources::ReadFile(const std::string& path, std::string* text, std::string* error, size_t maxBytes) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        if (error)
            *error = path + ": cannot be read (" + ec.message() + ")";
        return false;
    }
    // A file of exactly maxBytes passes; the default, 16u << 20, is 16777216 bytes.
    if (size > maxBytes) {
        if (error)
            *error = path + ": file of " + std::to_string(size) + " bytes is larger than the limit of " +
                     std::to_string(maxBytes);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error)
            *error = path + ": cannot be opened";
        return false;
    }
    std::ostringstream ss;
    // An empty file sets the fail bit on ss, but str() still gives an empty text and the read
    // succeeds.
    ss << in.rdbuf();
    *text = ss.str();
    return true;
}

std::shared_ptr<Mesh> Resources::LoadMesh(const std::string& name, std::string* error) {
    Cache& c = GetCache();
    {
        // The lock ends with this block: the mutex is not recursive, and Resolve below would
        // deadlock on it.
        std::lock_guard lock(c.mutex);
        if (auto it = c.meshes.find(name); it != c.meshes.end())
            return it->second;
    }
    std::shared_ptr<Mesh> mesh;
    // The prefix is 8 characters long, so "builtin:cube" leaves "cube". No file name can clash
    // with it, because ValidName refuses colons.
    if (name.rfind("builtin:", 0) == 0) {
        const std::string kind = name.substr(8);
        if (kind == "cube")
            mesh = Primitives::Cube();
        else if (kind == "sphere")
            mesh = Primitives::UvSphere(24, 16);
        else if (kind == "cylinder")
            mesh = Primitives::Cylinder(24);
        else if (kind == "plane")
            mesh = Primitives::Plane();
        else if (kind == "quad")
            mesh = Primitives::Quad();
        else {
            if (error)
                *error = "unknown built-in mesh " + Quote(name) + " (builtin:cube, sphere, cylinder, plane, quad)";
            return nullptr;
        }
    } else {
        std::string path, text;
        if (!Resolve(name, "meshes", ".mesh.json", &path, error))
            return nullptr;
        if (!ReadFile(path, &text, error))
            return nullptr;
        mesh = ParseMeshFile(text, path, error);
        if (!mesh)
            return nullptr;
    }
    // Named before it is put in the cache, so other threads never find it there without its name.
    mesh->name = name;
    mesh->resource = name;
    std::lock_guard lock(c.mutex);
    c.meshes[name] = mesh;
    return mesh;
}

std::shared_ptr<const Json> Resources::LoadTemplateJson(const std::string& name, std::string* path,
                                                        std::string* error) {
    Cache& c = GetCache();
    {
        std::lock_guard lock(c.mutex);
        if (auto it = c.templates.find(name); it != c.templates.end()) {
            if (path)
                *path = it->second.first;
            return it->second.second;
        }
    }
    std::string file, text;
    if (!Resolve(name, "resources", ".json", &file, error))
        return nullptr;
    if (!ReadFile(file, &text, error))
        return nullptr;
    auto json = std::make_shared<Json>();
    std::string why;
    // The JSON is cached for every later caller, so the default depth limit applies here, not that
    // of the load that asked first.
    if (!ParseJson(text, LoadLimits{}.JsonDepth(), json.get(), &why)) {
        if (error)
            *error = file + ": " + why;
        return nullptr;
    }
    if (path)
        *path = file;
    std::lock_guard lock(c.mutex);
    c.templates[name] = {file, json};
    return json;
}

void Resources::ClearCache() {
    Cache& c = GetCache();
    std::lock_guard lock(c.mutex);
    c.meshes.clear();
    c.templates.clear();
}

} // namespace engine
