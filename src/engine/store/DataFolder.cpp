/*
 * Derives the data paths from environment variables by string work alone, neither creating nor
 * checking a folder.
 */
#include "engine/store/DataFolder.h"

#include <cstdlib>

namespace engine {

namespace {

/// The variable's value without trailing slashes, so that joined paths read cleanly.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    std::string text = value ? std::string(value) : std::string();
    // Stopping at one character keeps "/" a root path, while "/data//" becomes "/data".
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

} // namespace

std::string DefaultDataFolder() {
    const std::string xdg = Env("XDG_DATA_HOME");
    if (!xdg.empty() && xdg.front() == '/')
        return xdg + "/cargorun";
    const std::string home = Env("HOME");
    if (!home.empty())
        return home + "/.local/share/cargorun";
    return {};
}

// An empty folder gives "/settings.sqlite3", at the filesystem root, so callers must rule out
// DefaultDataFolder's empty result first.
std::string SettingsPath(const std::string& dataFolder) {
    return dataFolder + "/settings.sqlite3";
}

} // namespace engine
