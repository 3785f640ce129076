#pragma once

#include "engine/assets/Resources.h"
#include "engine/render/ImageFiles.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace engine::testing {

/// A throw-away assets folder for one test: files written below resources/ resolve as resources by name. Restores
/// the previous assets root and forgets cached files when it goes.
class TempAssets {
public:
    TempAssets() : previous_(Resources::AssetsRoot()) {
        static std::atomic<int> counter{0};
        root_ = std::filesystem::temp_directory_path() /
                ("cargorun-test-assets-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(root_ / "resources");
        Resources::SetAssetsRoot(root_.string());
        Resources::ClearCache();
    }
    ~TempAssets() {
        Resources::SetAssetsRoot(previous_);
        Resources::ClearCache();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    /// Writes resources/<name>.json.
    void WriteResource(const std::string& name, const std::string& json) {
        const auto path = root_ / "resources" / (name + ".json");
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << json;
    }

    /// Writes sprites/<name>.png, one white pixel.
    void WriteSprite(const std::string& name) {
        const auto path = root_ / "sprites" / (name + ".png");
        std::filesystem::create_directories(path.parent_path());
        WritePng(path.string(), 1, 1, std::vector<std::uint8_t>(4, 255), nullptr);
    }

private:
    std::string previous_;
    std::filesystem::path root_;
};

} // namespace engine::testing
