#pragma once

#include "engine/assets/Resources.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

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

private:
    std::string previous_;
    std::filesystem::path root_;
};

} // namespace engine::testing
