#pragma once

#include "engine/scene/TypeRegistry.h"

#include <memory>
#include <string>

namespace engine {

class Mesh;

/// Resource loading by name. Names are relative to assets/resources, use '/' between folders, and may not leave
/// that folder: absolute names, "..", "." and empty segments, backslashes and control characters are refused.
class Resources {
public:
    /// The assets folder (holding scenes/, resources/, meshes/, sprites/, fonts/). Defaults to the source tree's
    /// assets, or $CARGORUN_ASSETS when set.
    static const std::string& AssetsRoot();
    static void SetAssetsRoot(std::string path);

    /// Checks a resource name and gives the file it names (below `folder` of the assets root, with `extension`).
    static bool Resolve(const std::string& name, const std::string& folder, const std::string& extension,
                        std::string* path, std::string* error);
    /// Reads a whole file, refusing files over `maxBytes`.
    static bool ReadFile(const std::string& path, std::string* text, std::string* error, size_t maxBytes = 16u << 20);

    /// "builtin:cube|sphere|cylinder|plane|quad" or a mesh file "<name>.mesh.json" below resources/ or meshes/.
    /// Loaded once per name and shared; write to a copy.
    static std::shared_ptr<Mesh> LoadMesh(const std::string& name, std::string* error);

    /// A template: the parsed JSON of resources/<name>.json, cached.
    static std::shared_ptr<const Json> LoadTemplateJson(const std::string& name, std::string* path, std::string* error);
    /// Forgets cached files (tests, hot reload).
    static void ClearCache();
};

} // namespace engine
