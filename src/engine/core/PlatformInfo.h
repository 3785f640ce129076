#pragma once

#include <string>

namespace engine {

/// What the platform tells the game about the device. Headless runs use the defaults unless a setting overrides them.
struct PlatformInfo {
    /// Drawable size in pixels.
    int screenWidth = 1080;
    int screenHeight = 1920;
    /// Pixels along each screen edge that notches and rounded corners may hide, where the platform reports them
    /// (zero headless and where it does not).
    struct Insets {
        float left = 0.0f;
        float right = 0.0f;
        float top = 0.0f;
        float bottom = 0.0f;
    } safeInsets;
    float dpi = 160.0f;
    std::string deviceModel = "headless";
    std::string productName = "cargorun";
    /// Folder for the settings file and screenshots.
    std::string dataFolder;
    bool hasDisplay = false;
    /// Developer tools (the screenshot hotkey) answer only when this is set: by --dev-tools or a developer build.
    bool developerTools = false;
};

} // namespace engine
