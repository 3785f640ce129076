// Scene and template files: an input is a scene, optionally followed by up to two templates after lines of "---",
// which the scene (and each other) may name as "fuzz/a" and "fuzz/b". The shipped resources can be named too.
// A refused file must leave nothing behind and say why in one line; a loaded one must run two frames and give a
// state dump that loads again.

#include "ContentTypes.h"
#include "FuzzSupport.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneLoader.h"
#include "engine/scene/World.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string g_templates;

std::vector<std::string_view> SplitDocuments(std::string_view text) {
    std::vector<std::string_view> parts;
    constexpr std::string_view kSeparator = "\n---\n";
    while (parts.size() < 2) {
        const size_t at = text.find(kSeparator);
        if (at == std::string_view::npos)
            break;
        parts.push_back(text.substr(0, at));
        text.remove_prefix(at + kSeparator.size());
    }
    parts.push_back(text);
    return parts;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    namespace fs = std::filesystem;
    app::RegisterContentTypes();
    // A copy of the shipped assets, so that the templates of each input sit beside the shipped ones.
    const fs::path assets = fs::path(fuzz::ScratchFolder()) / "assets";
    fs::copy(CARGORUN_ASSETS_DIR, assets, fs::copy_options::recursive);
    g_templates = (assets / "resources" / "fuzz").string();
    fs::create_directories(g_templates);
    engine::Resources::SetAssetsRoot(assets.string());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string_view> docs = SplitDocuments({reinterpret_cast<const char*>(data), size});
    const char* names[] = {"a", "b"};
    for (size_t i = 0; i < 2; ++i) {
        const std::string path = g_templates + "/" + names[i] + ".json";
        if (i + 1 < docs.size())
            fuzz::WriteFile(path, docs[i + 1]);
        else
            std::filesystem::remove(path);
    }
    engine::Resources::ClearCache();

    engine::World world;
    const engine::LoadResult loaded = engine::SceneLoader::LoadText(world, docs[0], "fuzz.json");
    if (!loaded.ok) {
        fuzz::Check(loaded.error.ToString().find('\n') == std::string::npos, "a refusal is one line");
        fuzz::Check(world.Roots().empty(), "nothing of a refused file enters the world");
        return 0;
    }
    for (int frame = 0; frame < 2; ++frame)
        world.Step(1.0f / 60.0f);
    const std::string dump = engine::SceneLoader::Dump(world).dump();
    engine::World again;
    const engine::LoadResult reloaded = engine::SceneLoader::LoadText(again, dump, "dump.json");
    if (!reloaded.ok)
        std::fprintf(stderr, "%s\n", reloaded.error.ToString().c_str());
    fuzz::Check(reloaded.ok, "a state dump loads again");
    return 0;
}
