/*
 * Runs the built executable through a shell and judges it from outside, by exit status, printed
 * text and the files it writes. RunCargorunIn does the work; RunCargorun adds a data folder shared
 * by the calls of one test process. Tests that depend on stored progress use the SettingsRun
 * fixture instead, which gives each test its own folder and reads or writes the settings database
 * directly. Database handles opened by the helpers are local to them, so a save is written before
 * a run starts and read after it has ended.
 */
#include "engine/store/SqliteStore.h"
#include "progress/ProgressStrings.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

// The status is the exit code, or -1 when the command could not be started or did not exit
// normally. No test expects -1, so both cases fail.
struct Outcome {
    int status;
    std::string output;
};

/// Runs the built executable with the data folder given; returns its exit status and combined output.
Outcome RunCargorunIn(const std::string& dataDir, const std::string& args) {
    // Both display variables are removed so that a run behaves the same on a desktop and on a
    // build machine. The shell splits this string, so paths put into the arguments must hold no
    // spaces. popen reads standard output only, hence the redirection of standard error.
    const std::string cmd = std::string("env -u DISPLAY -u WAYLAND_DISPLAY ") + CARGORUN_EXE + " --data-dir " +
                            dataDir + " " + args + " 2>&1";
    Outcome o{-1, {}};
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe)
        return o;
    char buffer[4096];
    // Reads until the stream ends before pclose is called, so a long output cannot leave the child
    // waiting on a full pipe.
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        o.output.append(buffer, n);
    const int raw = ::pclose(pipe);
    // pclose returns a wait status, not the exit code; the code counts only after a normal exit.
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return o;
}

/// Runs the built executable with a private data folder.
Outcome RunCargorun(const std::string& args) {
    // Static, so every call in this process gets the same folder and sees what earlier runs stored
    // there. The process id keeps test processes running side by side apart.
    static const std::string dataDir =
        (std::filesystem::temp_directory_path() / ("cargorun-cli-" + std::to_string(::getpid()))).string();
    return RunCargorunIn(dataDir, args);
}

TEST(CommandLine, HelpAndVersionExitZero) {
    const Outcome help = RunCargorun("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("Usage: cargorun"), std::string::npos);
    for (const char* flag : {"--dev-tools", "--levels N", "--level-frames N"})
        EXPECT_NE(help.output.find(flag), std::string::npos) << flag;
    const Outcome version = RunCargorun("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_NE(version.output.find("cargorun "), std::string::npos);
}

// A bad command line ends with 2, distinct from the 1 that runs and validations end with when they
// fail.
TEST(CommandLine, BadUsageExitsTwoOnStderr) {
    const Outcome o = RunCargorun("--frames nope");
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.output.find("Try 'cargorun --help'"), std::string::npos) << o.output;
}

// Relies on RunCargorunIn having removed the display variables; with a display present the scene
// could open a window.
TEST(CommandLine, WithoutDisplaySuggestsHeadless) {
    const Outcome o = RunCargorun("--scene example");
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.output.find("--headless"), std::string::npos) << o.output;
}

// Records a short run, replays it and compares the two state dumps byte for byte. Anything that
// varies between runs, such as wall-clock time or unseeded randomness reaching the dump, would
// break the equality.
TEST(CommandLine, HeadlessRunDumpsStateAndReplaysIdentically) {
    const auto dir = std::filesystem::temp_directory_path() / ("cargorun-run-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string dump1 = (dir / "a.json").string(), dump2 = (dir / "b.json").string();
    const std::string replay = (dir / "r.json").string();
    // Must succeed before the next step, since the replay reads the file this run records.
    const Outcome first = RunCargorun("--headless --scene example --frames 30 --record " + replay + " --dump " + dump1);
    ASSERT_EQ(first.status, 0) << first.output;
    // Neither scene, frame count nor headless mode is given here: the replay has to supply what it
    // needs itself.
    const Outcome second = RunCargorun("--replay " + replay + " --dump " + dump2);
    ASSERT_EQ(second.status, 0) << second.output;
    auto read = [](const std::string& p) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    const std::string a = read(dump1);
    // Guards against two dumps that are equal only because both are empty or missing.
    EXPECT_NE(a.find("\"Main Camera\""), std::string::npos);
    EXPECT_EQ(a, read(dump2));
    std::filesystem::remove_all(dir);
}

// One bad file makes the whole command end with 1, yet the good file is still reported as ok.
TEST(CommandLine, ValidateReportsTheFirstProblemOfEachFile) {
    const auto dir = std::filesystem::temp_directory_path() / ("cargorun-val-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto good = dir / "good.json", bad = dir / "bad.json";
    // The stream is a temporary, destroyed at the end of the statement, so the file is complete
    // before the executable reads it.
    std::ofstream(good) << R"({"nodes": [{"name": "A", "components": [{"type": "Camera"}]}]})";
    // "Camra" is one letter short of a registered type, close enough for the message to suggest
    // the right name.
    std::ofstream(bad) << R"({"nodes": [{"name": "A", "components": [{"type": "Camra"}]}]})";
    const Outcome o = RunCargorun("validate " + good.string() + " " + bad.string());
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.output.find("good.json: ok"), std::string::npos) << o.output;
    EXPECT_NE(o.output.find("did you mean \"Camera\""), std::string::npos) << o.output;
    std::filesystem::remove_all(dir);
}

// Keeps the lines that contain the fragment, in their order, each ended by a newline even if the
// text's last line had none. No match gives an empty string.
std::string Lines(const std::string& text, const std::string& fragment) {
    std::string out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(fragment) != std::string::npos)
            out += line + "\n";
    return out;
}

// Each malformed file must end the run with 1 and a single line that names the file, the place in
// it, the range expected and the value found.
TEST(CommandLine, HostileFilesFailInOneLine) {
    const auto dir = std::filesystem::temp_directory_path() / ("cargorun-hostile-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // One malformed file: its name, its contents, the command put before its path, and the text
    // the output must contain. The command ends in a space because the path is appended directly.
    struct Case {
        const char* file;
        const char* text;
        const char* command;
        const char* line;
    };
    // Both values sit just outside their range: 3 where the enumeration ends at 2, and -1 where
    // the count starts at 0.
    const Case cases[] = {
        {"canvas.json", R"({"nodes": [{"name": "UI", "components": [{"type": "Canvas", "renderMode": 3}]}]})",
         "validate ",
         "canvas.json: at /nodes/0/components/0/renderMode: expected int (enumeration, 0 to 2), found int 3"},
        {"replay.json",
         R"({"format": "cargorun-replay", "version": 1, "scene": "example", "seed": 1, "frameSeconds": 0.02,
             "frameCount": -1, "frames": []})",
         "--replay ", "replay.json: at /frameCount: expected int from 0 to 2147483647, found int -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto path = dir / c.file;
        std::ofstream(path) << c.text;
        const Outcome o = RunCargorun(c.command + path.string());
        EXPECT_EQ(o.status, 1) << o.output;
        // Exactly one newline: a second message or a trace after the error would make the count 2
        // or more.
        EXPECT_EQ(std::count(o.output.begin(), o.output.end(), '\n'), 1) << o.output;
        EXPECT_NE(o.output.find(c.line), std::string::npos) << o.output;
    }
    std::filesystem::remove_all(dir);
}

// A level that loads but cannot be won draws warnings, while the file is still ok and the status
// stays 0.
TEST(CommandLine, ValidateWarnsOfUnwinnableValuesWithoutRefusing) {
    const auto dir = std::filesystem::temp_directory_path() / ("cargorun-warn-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto level = dir / "level.json";
    // Two items, a target of three, a collector that can carry nothing and a mover that cannot move.
    std::ofstream(level) << R"({"nodes": [{"name": "Level", "children": [
        {"name": "Truck", "children": [{"name": "Collector", "components": [
            {"type": "N_PlayrCollisionEvent", "capacity": 0, "deliveriesToWin": 3},
            {"type": "N_MovePlayer", "speed": 0}]}]},
        {"name": "ItemA", "tag": "N_Cargo"}, {"name": "ItemB", "tag": "N_Cargo", "active": false}]}]})";
    const Outcome o = RunCargorun("validate " + level.string());
    EXPECT_EQ(o.status, 0) << o.output;
    EXPECT_NE(o.output.find("level.json: ok"), std::string::npos) << o.output;
    // The warnings name the node by its path from the root, so all three share this prefix.
    const std::string prefix = level.string() + ": warning: at Level/Truck/Collector: ";
    // Comparing the whole text fixes the number, wording and order of the warnings. The count of 2
    // items includes ItemB, which is inactive, so inactive items count towards the target.
    EXPECT_EQ(Lines(o.output, "warning"),
              prefix +
                  "N_PlayrCollisionEvent capacity is 0, below 1: nothing can be picked up, so the level cannot "
                  "be won\n" +
                  prefix +
                  "N_PlayrCollisionEvent deliveriesToWin is 3 but the level holds 2 items tagged "
                  "\"N_Cargo\", so it cannot be won\n" +
                  prefix + "N_MovePlayer speed is 0: the vehicle cannot move, so the level cannot be won\n")
        << o.output;
    std::filesystem::remove_all(dir);
}

TEST(CommandLine, ValidateFindsEveryShippedLevelWinnable) {
    // Each path is added with a space before it, so the list can follow "validate" directly and
    // one run checks all the files.
    std::string files;
    for (const char* folder : {"levels", "classic"})
        for (const auto& entry :
             std::filesystem::directory_iterator(std::string(CARGORUN_SOURCE_DIR) + "/assets/resources/" + folder))
            files.append(" ").append(entry.path().string());
    files += std::string(" ") + CARGORUN_SOURCE_DIR + "/assets/scenes/main.json";
    const Outcome o = RunCargorun("validate" + files);
    EXPECT_EQ(o.status, 0) << o.output;
    // Warnings leave the status at 0, so they need this check of their own.
    EXPECT_EQ(Lines(o.output, "warning"), "") << o.output;
}

// Reads the picture's size from the start of the PNG file, without decoding it. The folder is not
// created here, so the run has to create it for the file to appear.
TEST(CommandLine, HeadlessScreenshotRendersOffscreenAtScreenSize) {
    const auto dir = std::filesystem::temp_directory_path() / ("cargorun-shot-" + std::to_string(::getpid()));
    const std::string shot = (dir / "shot.png").string();
    const Outcome o = RunCargorun("--headless --scene example --frames 3 --screenshot " + shot);
    ASSERT_EQ(o.status, 0) << o.output;
    std::ifstream in(shot, std::ios::binary);
    // 24 bytes reach just past the height: 8 of signature, 4 of chunk length, 4 of chunk type,
    // then 4 each for width and height.
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    // A missing file and one shorter than 24 bytes both leave the stream failed.
    ASSERT_TRUE(in) << "no PNG written";
    EXPECT_EQ(header[1], 'P');
    // PNG stores integers with the highest byte first. The width's bytes 0, 0, 4, 56 give 4 * 256
    // + 56 = 1080.
    auto be32 = [&](int at) {
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    EXPECT_EQ(be32(16), 1080);
    EXPECT_EQ(be32(20), 1920);
    std::filesystem::remove_all(dir);
}

// A scene and how many frames to run it; the scene's name also becomes the test's name.
struct SceneRun {
    const char* scene;
    int frames;
};

class ShippedScene : public ::testing::TestWithParam<SceneRun> {};

// Checks only that the scene loads and runs its frames to a clean exit status; nothing about its
// contents is compared.
TEST_P(ShippedScene, RunsHeadless) {
    const Outcome o = RunCargorun("--headless --scene " + std::string(GetParam().scene) + " --frames " +
                                  std::to_string(GetParam().frames));
    EXPECT_EQ(o.status, 0) << o.output;
}

// GoogleTest accepts only letters, digits and underscores in these names and needs each one
// unique, so a scene added here must have such a name and appear once.
INSTANTIATE_TEST_SUITE_P(CommandLine, ShippedScene,
                         ::testing::Values(SceneRun{"classic", 300}, SceneRun{"slice", 60}, SceneRun{"shooter", 300},
                                           SceneRun{"deform", 300}),
                         [](const ::testing::TestParamInfo<SceneRun>& run) { return std::string(run.param.scene); });

// The document must equal the command's output exactly, so a change to a registered component
// needs the document regenerated with it.
TEST(CommandLine, ComponentReferenceInDocsMatchesTheRegistry) {
    const Outcome o = RunCargorun("components");
    ASSERT_EQ(o.status, 0) << o.output;
    std::ifstream in(std::string(CARGORUN_SOURCE_DIR) + "/docs/components.md");
    std::stringstream doc;
    doc << in.rdbuf();
    EXPECT_EQ(doc.str(), o.output) << "regenerate with: cargorun components > docs/components.md";
}

// A scene name that climbs out of the scene folder is refused with a message and status 1.
TEST(CommandLine, UnknownSceneFailsClearly) {
    const Outcome o = RunCargorun("--headless --scene ../../etc/passwd --frames 1");
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.output.find("would leave"), std::string::npos) << o.output;
}

// Settings that fail, and replays beside the player's save.

std::string ReadText(const std::filesystem::path& p) {
    // Binary mode keeps the bytes as they are, since callers compare whole files. A file that
    // cannot be opened reads as an empty string.
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

/// A private folder for one test, removed at its end.
class SettingsRun : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the folder's name, so tests of this fixture in one process do
        // not share saves.
        dir_ =
            std::filesystem::temp_directory_path() / ("cargorun-settings-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process id may have left behind.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string Dir(const std::string& name) const { return (dir_ / name).string(); }
    // Must match the file name the executable uses inside its data folder, or the helpers would
    // look at another database.
    std::string Db(const std::string& dataDir) const { return dataDir + "/settings.sqlite3"; }

    /// A player's save holding these values.
    void WriteSave(const std::string& dataDir, int coins, int level) {
        // A failed ASSERT here returns from this helper only; the calling test is marked as failed
        // but goes on.
        auto store = engine::SqliteStore::Open(Db(dataDir), nullptr);
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(store->SetInt(game::ProgressStrings::CoinKey(), coins));
        ASSERT_TRUE(store->SetInt(game::ProgressStrings::LevelKey(), level));
    }
    // A store that cannot be opened gives an empty map, so a lookup with [] on the result then
    // reads 0.
    std::map<std::string, int> SaveOf(const std::string& dataDir) {
        auto store = engine::SqliteStore::Open(Db(dataDir), nullptr);
        return store ? store->Snapshot() : std::map<std::string, int>{};
    }

    std::filesystem::path dir_;
};

// Records on a save with 100 coins at level 3, then replays on one with 7 coins at level 5. Equal
// dumps show that the replay took its starting values from the file, not from the save beside it.
TEST_F(SettingsRun, AReplayPlaysAgainstTheValuesItStartedFromAndLeavesThePlayersSaveAlone) {
    const std::string recorder = Dir("recorder"), player = Dir("player");
    WriteSave(recorder, 100, 3);
    WriteSave(player, 7, 5);
    // Taken before any replay, so that both replays below are held against the untouched save.
    const std::map<std::string, int> playerSave = SaveOf(player);
    const std::string replay = Dir("r.json"), recorded = Dir("a.json"), replayed = Dir("b.json");
    const Outcome first =
        RunCargorunIn(recorder, "--headless --autoplay --frames 900 --record " + replay + " --dump " + recorded);
    ASSERT_EQ(first.status, 0) << first.output;
    const Outcome second = RunCargorunIn(player, "--replay " + replay + " --dump " + replayed);
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_GE(SaveOf(recorder)[game::ProgressStrings::LevelKey()], 3) << "the recording started at its save's level";
    EXPECT_EQ(ReadText(recorded), ReadText(replayed)) << "the same end on another save";
    EXPECT_EQ(SaveOf(player), playerSave) << "a replay never writes the player's save";
    EXPECT_GT(SaveOf(recorder)[game::ProgressStrings::CoinKey()], 100) << "the recording was paid for deliveries";

    // A replay from before the starting values were kept plays against the defaults.
    const std::string fresh = Dir("fresh"), old = Dir("old.json"), oldEnd = Dir("c.json"), oldReplayed = Dir("d.json");
    // This folder has no save, so the recording itself starts from the defaults and its end is
    // what the shortened replay must reach.
    ASSERT_EQ(RunCargorunIn(fresh, "--headless --autoplay --frames 300 --record " + old + " --dump " + oldEnd).status,
              0);
    nlohmann::json j = nlohmann::json::parse(ReadText(old));
    // Makes sure the erase below really removes something; otherwise the case would pass without
    // testing anything.
    ASSERT_TRUE(j.contains("stored"));
    j.erase("stored");
    // Opening the stream empties the file first, so the shortened replay replaces the recording.
    std::ofstream(old) << j.dump();
    ASSERT_EQ(RunCargorunIn(player, "--replay " + old + " --dump " + oldReplayed).status, 0);
    EXPECT_EQ(ReadText(oldEnd), ReadText(oldReplayed));
    EXPECT_EQ(SaveOf(player), playerSave);
}

// A second connection holds the database for the whole run, so the run can never write its
// settings and must say so and end with 1.
TEST_F(SettingsRun, ARunWhoseSettingsStayLockedSaysTheyWereNotSavedAndFails) {
    const std::string data = Dir("data");
    WriteSave(data, 10, 1);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(Db(data).c_str(), &other), SQLITE_OK);
    // An exclusive transaction keeps other connections from writing until it ends. It must stay
    // open until the run has returned, hence the rollback only after it.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const Outcome o = RunCargorunIn(data, "--headless --frames 30");
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(o.status, 1) << o.output;
    // Two separate messages are required: that progress is not being saved, and that this run's
    // progress was not saved.
    EXPECT_NE(o.output.find("progress is not being saved"), std::string::npos) << o.output;
    EXPECT_NE(o.output.find("progress of this run was not saved"), std::string::npos) << o.output;
    EXPECT_NE(o.output.find("locked"), std::string::npos) << o.output;
}

// A file that is no database must not stop the run: it is kept under another name and a new one
// takes its place.
TEST_F(SettingsRun, ADamagedSettingsFileIsMovedAsideAndTheRunSavesIntoAFreshOne) {
    const std::string data = Dir("data");
    // An output stream does not create folders, so the data folder must exist before the file is
    // written.
    std::filesystem::create_directories(data);
    // SQLite files start with a fixed header text, so this content cannot be taken for a database.
    const std::string garbage(5000, 'g');
    std::ofstream(Db(data), std::ios::binary) << garbage;
    const Outcome o = RunCargorunIn(data, "--headless --frames 30");
    EXPECT_EQ(o.status, 0) << o.output;
    EXPECT_NE(o.output.find("moved aside"), std::string::npos) << o.output;
    int kept = 0;
    // Counts the set-aside files whose bytes are unchanged; exactly one must exist, which shows
    // that the damaged content was preserved.
    for (const auto& entry : std::filesystem::directory_iterator(data))
        if (entry.path().filename().string().starts_with("settings.sqlite3.damaged-"))
            kept += ReadText(entry.path()) == garbage ? 1 : 0;
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(SaveOf(data).count(game::ProgressStrings::CoinKey()), 1u) << "the new file holds this run's values";
    // The second run must open the fresh file normally; another message about moving would mean
    // that it was unreadable too.
    const Outcome again = RunCargorunIn(data, "--headless --frames 30");
    EXPECT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(again.output.find("moved aside"), std::string::npos) << again.output;
}

} // namespace
