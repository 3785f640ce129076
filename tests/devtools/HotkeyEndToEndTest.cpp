// The shipped game, played headless with a replayed P key: the hotkey's screenshots are real PNG files.

#include "GuidForm.h"
#include "engine/assets/Replay.h"
#include "engine/input/KeyCode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace devtools {
namespace {

namespace fs = std::filesystem;

/// Runs the built executable without a shell and without a display; its output goes to `outputFile`. Returns the
/// exit status, or -1 when it could not be run or did not exit.
int RunCargorun(const std::vector<std::string>& args, const fs::path& outputFile) {
    // The argument strings are all in place before any pointer to them is taken. Adding one later
    // could reallocate the vector and leave the pointers in argv dangling.
    std::vector<std::string> argvText{CARGORUN_EXE};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argvText)
        argv.push_back(a.data());
    // posix_spawn finds the end of the argument and environment arrays by a null pointer, so both
    // lists need one.
    argv.push_back(nullptr);
    std::vector<char*> envp;
    // Only the pointers are copied. The strings still belong to this process's environment, which
    // must not change before the spawn returns.
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "WAYLAND_DISPLAY=", 16) != 0)
            envp.push_back(*e);
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child performs these actions in order: standard output is opened on the file first, then
    // standard error becomes a duplicate of it. Sharing one open file keeps the two streams from
    // overwriting each other.
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns an error number. After a failure pid names no child, so waiting on it
    // must be skipped.
    if (spawned != 0)
        return -1;
    int status = 0;
    // A child killed by a signal also ends up here as -1, because WEXITSTATUS has a meaning only
    // after a normal exit.
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(HotkeyEndToEnd, TwoPressesInAHeadlessRunSaveTwoScreenshotsBelowTheDataFolder) {
    // The process id keeps runs at the same time apart. remove_all clears what an earlier process
    // with the same id may have left.
    const fs::path dir = fs::temp_directory_path() / ("cargorun-jt-e2e-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path data = dir / "cargorun";
    const fs::path folder = data / "screenshots" / "cargorun_1080x1920";

    engine::Replay presses;
    presses.scene = "example";
    presses.frameCount = 6;
    const int p = static_cast<int>(engine::KeyCode::P);
    // The key goes down in frames 2 and 4 with a release between them, which makes two separate
    // presses instead of one long hold.
    presses.frames[2] = {{engine::InputEvent::Type::Key, p, true, {}}};
    presses.frames[3] = {{engine::InputEvent::Type::Key, p, false, {}}};
    presses.frames[4] = {{engine::InputEvent::Type::Key, p, true, {}}};
    presses.frames[5] = {{engine::InputEvent::Type::Key, p, false, {}}};
    const fs::path replay = dir / "presses.json";
    std::string error;
    ASSERT_TRUE(presses.Save(replay.string(), &error)) << error;

    // --screenshot makes a headless run render offscreen, so the hotkey's captures are drawn for real.
    const fs::path output = dir / "output.txt";
    const int status = RunCargorun({"--dev-tools", "--data-dir", data.string(), "--replay", replay.string(),
                                    "--screenshot", (dir / "last-frame.png").string()},
                                   output);
    // The log is read before the status is checked, so a failing run prints the child's own
    // output.
    const std::string log = FileText(output);
    ASSERT_EQ(status, 0) << log;

    struct Capture {
        std::string name, folder, count;
    };
    std::vector<Capture> found;
    std::istringstream lines(log);
    for (std::string text; std::getline(lines, text);) {
        const std::string into = " into ", number = ", file no. ";
        // In "Screenshot A.png into /tmp/f, file no. 2", a is 16 and b is 28. The name is the 5
        // characters from 11, the length of "Screenshot ", and the folder is the 28 - 16 - 6 = 6
        // characters from 22. The number is sought from the back, so the folder text may hold the
        // same words.
        const size_t a = text.find(into), b = text.rfind(number);
        if (text.rfind("Screenshot ", 0) == 0 && a != std::string::npos && b != std::string::npos && a < b)
            found.push_back({text.substr(11, a - 11), text.substr(a + into.size(), b - a - into.size()),
                             text.substr(b + number.size())});
    }
    ASSERT_EQ(found.size(), 2u) << log;
    EXPECT_NE(found[0].name, found[1].name);
    for (size_t i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(found[i].name);
        EXPECT_TRUE(testing::IsShotName(found[i].name, "1080x1920"));
        EXPECT_EQ(found[i].folder, folder.string());
        EXPECT_EQ(found[i].count, std::to_string(i + 1)) << "the first capture is on disk by the second press";
        const std::string png = FileText(folder / found[i].name);
        // A PNG starts with an 8-byte signature, then the header chunk's 4-byte length and 4-byte
        // type, then width at 16 and height at 20. The reads below therefore touch bytes up to 23.
        ASSERT_GE(png.size(), 24u) << "no PNG written";
        EXPECT_EQ(png.substr(1, 3), "PNG");
        // The casts stop a signed char from spreading its sign bit. The bytes 00 00 04 38 give 4 *
        // 256 + 56 = 1080.
        auto be32 = [&](size_t at) {
            return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
                   (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
        };
        EXPECT_EQ(be32(16), 1080);
        EXPECT_EQ(be32(20), 1920);
    }
    // With an error code, a folder that cannot be deleted does not throw and fail a run that
    // passed. A failed ASSERT returns earlier and leaves the folder in place.
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

} // namespace
} // namespace devtools
