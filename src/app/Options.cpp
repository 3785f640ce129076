/*
 * Turns the command line into an Options value, or into a one-line error at the first thing it
 * cannot accept. ParseOptions reads the arguments from left to right, using ParseInt and
 * ParseFloat for numbers, and checks rules between options only after the last one, so their order
 * does not matter. Fields that no option sets keep the values they came in with. The usage text
 * and the few defaults that depend on the build or the frame time are here too.
 */
#include "Options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace app {

// The defaults quoted here are plain text. The real ones are in Options, in DefaultLevelFrames and
// in the code that runs the scene, so a change there needs one here as well.
const char* UsageText() {
    return "Usage: cargorun [OPTION]...\n"
           "       cargorun validate FILE...\n"
           "       cargorun components\n"
           "Play cargorun, or check content files.\n"
           "\n"
           "  --scene NAME        scene to play, from assets/scenes (default: main)\n"
           "  --level N           start the game at level N (stored for the scene's mode)\n"
           "  --headless          run without a window (no display needed)\n"
           "  --frames N          stop after N frames (headless default: 600)\n"
           "  --dt SECONDS        fixed frame time of headless runs (default: 1/60)\n"
           "  --seed N            seed of the world's random source (default: 1)\n"
           "  --record FILE       record the input of the run as a replay\n"
           "  --replay FILE       play a recorded replay back (its scene, seed and frame time)\n"
           "  --dump FILE         write the scene state as JSON after the last frame\n"
           "  --screenshot FILE   save a PNG of the last frame (renders offscreen when headless)\n"
           "  --autoplay          let the game steer itself (main game and classic mode)\n"
           "  --levels N          with --autoplay: play until N levels are won, print one line per\n"
           "                      level and a summary; exit status 1 when a level is not won in time\n"
           "  --level-frames N    with --levels: frames each level may take (default: 5 minutes)\n"
           "  --dev-tools         turn the developer tools on (P freezes the game and saves a\n"
           "                      screenshot below the data folder); a developer build has them on\n"
           "  --data-dir DIR      folder for stored settings and screenshots\n"
           "  --size WIDTHxHEIGHT screen size of a headless run in pixels (default: 1080x1920)\n"
           "  --help              show this help and exit\n"
           "  --version           show the version and exit\n"
           "\n"
           "validate reads scene and template files and reports the first problem of each.\n"
           "components lists every component class files may name, with its fields (Markdown).\n"
           "Exit status: 0 on success, 1 when a run or a file fails, 2 on bad usage.\n";
}

// Fixed at compile time by CARGORUN_DEV_TOOLS; no option changes the answer.
bool DeveloperBuild() {
#ifdef CARGORUN_DEV_TOOLS
    return true;
#else
    return false;
#endif
}

// Adding 0.5 makes the cast round to the nearest frame instead of cutting off: a dt of 1/60 gives
// 18000 frames, 0.02 gives 15000. dt must be above zero, which ParseOptions ensures for --dt.
int DefaultLevelFrames(float dt) {
    constexpr float kLevelSeconds = 300.0f;
    return static_cast<int>(kLevelSeconds / dt + 0.5f);
}

namespace {

// Accepts text only when the number reaches its very end, so "12x" fails at the x. Empty text is
// refused first because strtoll would read it as 0 with nothing left over. `out` is untouched on
// failure.
bool ParseInt(const std::string& text, long long lo, long long hi, long long& out) {
    if (text.empty())
        return false;
    // strtoll sets errno on overflow but does not clear it on success. Without the reset an old
    // error would reject a good number; without the test an overflowing one would arrive as the
    // largest long long and pass as a seed.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

// The finite test refuses "inf" and "nan", which strtof reads as numbers, and values too large for
// a float, such as 1e99, which it turns into infinity.
bool ParseFloat(const std::string& text, float& out) {
    if (text.empty())
        return false;
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    if (*end != '\0' || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

} // namespace

// When an option is repeated, the later value replaces the earlier one. On failure `o` may already
// hold the options read before the bad one, so callers should use it only after true.
bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Only the first subcommand word switches the command. After validate, a further
        // "validate" is taken as a file name. A word that fits neither case falls through to the
        // error at the end of the chain.
        if (arg.empty() || arg[0] != '-') {
            // The subcommand may follow global options such as --data-dir.
            if (o.command == "run" && (arg == "validate" || arg == "components")) {
                o.command = arg;
                continue;
            }
            if (o.command == "validate") {
                o.files.push_back(arg);
                continue;
            }
        }
        // Everything after a bare "--" is a file name, which is how validate can be given a file
        // whose name starts with a dash.
        if (arg == "--") {
            for (++i; i < argc; ++i)
                o.files.push_back(argv[i]);
            break;
        }
        std::string value;
        bool hasValue = false;
        // Only the first equals sign splits, so --dump=a=b.json yields the value "a=b.json". Short
        // options are not split.
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasValue = true;
        }
        // Takes the value after the equals sign if there was one, otherwise the next argument,
        // moving `i` past it so that the loop does not read it as an option. The next argument is
        // taken even if it starts with a dash: "--frames -5" fails on the range, not as an unknown
        // option.
        auto needValue = [&](std::string& out) {
            if (hasValue) {
                out = value;
                return true;
            }
            if (i + 1 >= argc) {
                error = "option '" + arg + "' requires an argument";
                return false;
            }
            out = argv[++i];
            return true;
        };
        // An option without a value refuses one: --headless=1 is an error rather than being
        // ignored.
        auto flag = [&](bool& out) {
            if (hasValue) {
                error = "option '" + arg + "' doesn't allow an argument";
                return false;
            }
            out = true;
            return true;
        };
        std::string v;
        long long n = 0;
        if (arg == "--help" || arg == "-h") {
            if (!flag(o.help))
                return false;
        } else if (arg == "--version") {
            if (!flag(o.version))
                return false;
        } else if (arg == "--headless") {
            if (!flag(o.headless))
                return false;
        } else if (arg == "--autoplay") {
            if (!flag(o.autoplay))
                return false;
        } else if (arg == "--dev-tools") {
            if (!flag(o.devTools))
                return false;
        } else if (arg == "--levels" || arg == "--level-frames") {
            if (!needValue(v))
                return false;
            // Zero is refused because 0 in either field means that the option was not given, which
            // the checks after the loop rely on.
            if (!ParseInt(v, 1, 100000000, n)) {
                error = "invalid count '" + v + "' for " + arg + " (expected a whole number from 1)";
                return false;
            }
            (arg == "--levels" ? o.levels : o.levelFrames) = static_cast<int>(n);
        } else if (arg == "--scene") {
            if (!needValue(o.scene))
                return false;
        } else if (arg == "--level") {
            if (!needValue(v))
                return false;
            if (!ParseInt(v, 1, 1000000000, n)) {
                error = "invalid level '" + v + "' (expected a whole number from 1)";
                return false;
            }
            o.level = static_cast<int>(n);
        } else if (arg == "--frames") {
            if (!needValue(v))
                return false;
            // Zero frames is a valid request. Negative counts are not, because -1 in the field
            // stands for no limit given.
            if (!ParseInt(v, 0, 100000000, n)) {
                error = "invalid frame count '" + v + "'";
                return false;
            }
            o.frames = static_cast<int>(n);
        } else if (arg == "--dt") {
            if (!needValue(v))
                return false;
            if (!ParseFloat(v, o.dt) || o.dt <= 0.0f || o.dt > 1.0f) {
                error = "invalid frame time '" + v + "' (expected seconds above 0 and at most 1)";
                return false;
            }
        } else if (arg == "--seed") {
            if (!needValue(v))
                return false;
            // The field is unsigned, but ParseInt works in long long, so seeds end at INT64_MAX.
            if (!ParseInt(v, 0, INT64_MAX, n)) {
                error = "invalid seed '" + v + "'";
                return false;
            }
            o.seed = static_cast<unsigned long long>(n);
        } else if (arg == "--record") {
            if (!needValue(o.recordPath))
                return false;
        } else if (arg == "--replay") {
            if (!needValue(o.replayPath))
                return false;
        } else if (arg == "--dump") {
            if (!needValue(o.dumpPath))
                return false;
        } else if (arg == "--screenshot") {
            if (!needValue(o.screenshotPath))
                return false;
        } else if (arg == "--size") {
            if (!needValue(v))
                return false;
            // Splits at the first lower-case x: "1080x1920" gives 1080 and 1920, while "640x480x2"
            // leaves "480x2" for the height and fails. Width and height are stored only once both
            // have passed.
            const auto x = v.find('x');
            long long w = 0, h = 0;
            if (x == std::string::npos || !ParseInt(v.substr(0, x), 16, 16384, w) ||
                !ParseInt(v.substr(x + 1), 16, 16384, h)) {
                error = "invalid size '" + v + "' (expected WIDTHxHEIGHT in pixels, each from 16 to 16384)";
                return false;
            }
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (arg == "--data-dir") {
            if (!needValue(o.dataDir))
                return false;
        } else {
            error = arg.rfind("-", 0) == 0 ? "unrecognized option '" + arg + "'" : "unexpected argument '" + arg + "'";
            return false;
        }
    }
    // Asking for help lifts the need for a file, so "validate --help" still succeeds.
    if (o.command == "validate" && o.files.empty() && !o.help) {
        error = "validate needs at least one FILE";
        return false;
    }
    if (o.levels > 0 && !o.autoplay) {
        error = "--levels needs --autoplay";
        return false;
    }
    if (o.levelFrames > 0 && o.levels == 0) {
        error = "--level-frames needs --levels";
        return false;
    }
    if (!o.recordPath.empty() && !o.replayPath.empty()) {
        error = "--record and --replay cannot be combined";
        return false;
    }
    return true;
}

} // namespace app
