#pragma once

#include <string>
#include <vector>

namespace app {

/// The command line, parsed. GNU conventions: --name VALUE or --name=VALUE, errors exit with code 2.
struct Options {
    std::string command = "run";    // "run" or "validate"
    std::vector<std::string> files; // validate's arguments
    std::string scene = "main";
    int level = 0; // 0: the stored level
    bool headless = false;
    int frames = -1; // -1: until the window closes (headless: 600)
    float dt = 1.0f / 60.0f;
    unsigned long long seed = 1;
    std::string recordPath;
    std::string replayPath;
    std::string dumpPath;
    std::string screenshotPath;
    std::string dataDir;
    bool autoplay = false;
    /// With --autoplay: play until this many levels are won (0: play --frames frames).
    int levels = 0;
    /// With --levels: frames each level may take before the run counts it as lost.
    int levelFrames = 0;
    /// The developer hotkeys are live (always in a developer build).
    bool devTools = false;
    /// Screen size of headless runs in pixels (0: the platform's default portrait phone).
    int width = 0;
    int height = 0;
    bool help = false;
    bool version = false;
};

/// Parses argv; on bad usage returns false with a one-line message in `error`.
bool ParseOptions(int argc, char** argv, Options& out, std::string& error);
const char* UsageText();
/// Whether this build turns the developer tools on without --dev-tools.
bool DeveloperBuild();
/// The frames a level of an autoplay run may take by default: five minutes of play at frame time `dt`.
int DefaultLevelFrames(float dt);

} // namespace app
