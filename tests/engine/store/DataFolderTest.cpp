/*
 * Checks how the data folder is chosen from XDG_DATA_HOME and HOME, and where the settings file
 * lies in it. Each case sets both variables for its own scope and then asks for the folder.
 */
#include "engine/store/DataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace engine {
namespace {

/// Sets or clears an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        // The old value is copied before Set runs, because changing the environment may invalidate
        // the pointer from getenv.
        if (const char* old = std::getenv(name))
            old_ = old;
        Set(value);
    }
    ~ScopedEnv() { Set(old_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void Set(const std::optional<std::string>& value) {
        // An empty string sets the variable to nothing, while nullopt removes it; the cases below
        // test both.
        if (value)
            setenv(name_, value->c_str(), 1);
        else
            unsetenv(name_);
    }
    // Only the pointer is kept for the destructor, so the name must outlive this object, as a
    // literal does.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DataFolder, FollowsXdgDataHomeThenHome) {
    struct Case {
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::string expected;
    };
    // An empty or relative XDG_DATA_HOME counts as unset and HOME decides; with neither usable the
    // result is empty.
    const std::vector<Case> cases = {
        {"/data", "/home/ann", "/data/cargorun"},
        {"/data/", "/home/ann", "/data/cargorun"},
        {std::nullopt, "/home/ann", "/home/ann/.local/share/cargorun"},
        {std::nullopt, "/home/ann//", "/home/ann/.local/share/cargorun"},
        {"", "/home/ann", "/home/ann/.local/share/cargorun"},
        {"relative/data", "/home/ann", "/home/ann/.local/share/cargorun"},
        {"/data", std::nullopt, "/data/cargorun"},
        {std::nullopt, std::nullopt, ""},
        {std::nullopt, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("XDG_DATA_HOME=" + c.xdg.value_or("(unset)") + " HOME=" + c.home.value_or("(unset)"));
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(DefaultDataFolder(), c.expected);
    }
}

TEST(DataFolder, SettingsFileLivesInTheDataFolder) {
    EXPECT_EQ(SettingsPath("/data/cargorun"), "/data/cargorun/settings.sqlite3");
}

} // namespace
} // namespace engine
