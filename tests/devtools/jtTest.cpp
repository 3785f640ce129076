/*
 * Presses P in a headless test world and checks what the "jt" component leaves behind: PNG files
 * below the data folder, one log line per capture and a time scale of 0. HotkeyScene prepares the
 * platform and the render device, then loads the component, and Press steps two frames and returns
 * the log lines they added. Tests compare those lines with the files on disk, in a scratch folder
 * that each fixture owns. FlatDevice supplies pixels of a known size and colour. The final test
 * checks the folder rule directly, without a world.
 */
#include "devtools/jt.h"

#include "GuidForm.h"
#include "TestWorld.h"
#include "devtools/DevtoolsTypes.h"
#include "engine/render/ImageFiles.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace devtools {
namespace {

namespace fs = std::filesystem;
using engine::KeyCode;

/// Draws nothing and reads back a screen of one colour at the platform's screen size, so that the render system
/// writes real PNG files without a GPU.
class FlatDevice final : public engine::RenderDevice {
public:
    explicit FlatDevice(engine::World& world) : world_(world) {}
    bool Ready() const override { return true; }
    void RenderCameras(engine::World&) override {}
    void RenderOverlay(engine::World&, const std::vector<engine::ScreenLine>&) override {}
    // The size is taken from the platform at each call, so a test can change the screen between
    // two presses and get an image of the new size. At 64 by 36 the buffer holds 2304 pixels, or
    // 9216 bytes.
    bool ReadPixels(int* width, int* height, std::vector<std::uint8_t>* rgba, std::string*) override {
        *width = world_.GetPlatform().screenWidth;
        *height = world_.GetPlatform().screenHeight;
        // The pixels below are appended, so a buffer that still held an earlier frame would come
        // out too long.
        rgba->clear();
        for (int i = 0; i < *width * *height; ++i)
            rgba->insert(rgba->end(), {200, 40, 90, 255});
        // Lets a test tell a capture that never reached the device from one whose file was not
        // written.
        ++reads;
        return true;
    }
    void Present() override {}

    int reads = 0;

private:
    // Held by reference, so the device must not be used after the world is gone.
    engine::World& world_;
};

/// A scratch folder per use, removed afterwards.
class ScratchFolder {
public:
    ScratchFolder() {
        // The counter separates folders within one process and the process id separates processes
        // running side by side.
        static std::atomic<int> counter{0};
        path_ = fs::path(::testing::TempDir()) /
                ("cargorun-jt-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~ScratchFolder() {
        // A destructor must not throw, so a failed removal is swallowed through the error code.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // A copy would share the path, and the first of the two to be destroyed would delete the
    // folder under the other.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

/// A headless scene with the hotkey on a node of its own, its data folder set, the developer tools on, and a flat
/// render device unless `rendering` is false.
class HotkeyScene {
public:
    // The data folder, the tools flag and the device are set before the scene is loaded, and one
    // frame runs before any key. The first Press therefore meets a component that is already in a
    // running world. The default 64 by 36 screen matches the folder name in the ScreenshotHotkey
    // fixture.
    HotkeyScene(const std::string& dataFolder, bool rendering = true,
                engine::testing::TestWorldOptions options = {1, 64, 36, 1.0f / 60.0f})
        : tw(options) {
        RegisterDevtoolsTypes();
        tw.world().GetPlatform().dataFolder = dataFolder;
        tw.world().GetPlatform().developerTools = true;
        if (rendering) {
            // The pointer is kept here as well as handed to the render system, so a test can look
            // at reads afterwards. It stays null when rendering is false.
            device = std::make_shared<FlatDevice>(tw.world());
            tw.world().GetSystem<engine::RenderSystem>().SetDevice(device);
        }
        tw.Load(R"({"nodes": [{"name": "Tools", "components": [{"type": "jt"}]}]})");
        tw.Step();
    }

    /// P goes down for one frame and comes up on the next; returns the log lines of both frames.
    std::vector<std::string> Press() {
        // The log keeps its earlier entries, so the count before the press marks where this
        // press's lines begin.
        const size_t before = tw.world().GetLog().Entries().size();
        tw.Key(KeyCode::P, true);
        tw.Step();
        // The release gets a frame of its own. Without it the next Press would find the key still
        // down and there would be no new press to act on.
        tw.Key(KeyCode::P, false);
        tw.Step();
        std::vector<std::string> lines;
        const auto& entries = tw.world().GetLog().Entries();
        for (size_t i = before; i < entries.size(); ++i)
            lines.push_back(entries[i].text);
        return lines;
    }

    // Declared before device, so the world outlives this handle on an object that refers back to
    // it.
    engine::testing::TestWorld tw;
    std::shared_ptr<FlatDevice> device;
};

/// Names of the regular files directly in the folder, sorted.
std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    // With the error code, a folder that does not exist gives an empty list instead of an
    // exception.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file())
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Expected text of a whole log line. The tests compare it exactly, so a change to the component's
// wording has to be made here too.
std::string LogLine(const std::string& name, const fs::path& folder, int count) {
    return "Screenshot " + name + " into " + folder.string() + ", file no. " + std::to_string(count);
}

class ScreenshotHotkey : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared: data is built from scratch and
    // folder from data, so this order must stay. GoogleTest makes a new fixture for each test,
    // which gives each one an empty folder.
    ScratchFolder scratch;
    fs::path data = scratch.path() / "cargorun";
    fs::path folder = data / "screenshots" / "cargorun_64x36";
};

TEST_F(ScreenshotHotkey, PressSavesTheScreenAtScreenSizeBelowTheDataFolderAndLogsOneLine) {
    HotkeyScene scene(data.string());
    const std::vector<std::string> lines = scene.Press();

    const std::vector<std::string> files = FilesIn(folder);
    // Fatal, because files[0] is read right after it.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(testing::IsShotName(files[0], "64x36")) << files[0];
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], LogLine(files[0], folder, 1));

    const std::string png = FileText(folder / files[0]);
    std::string error;
    const auto image = engine::DecodeImage({png.begin(), png.end()}, files[0], &error);
    ASSERT_NE(image, nullptr) << error;
    EXPECT_EQ(image->Width(), 64);
    EXPECT_EQ(image->Height(), 36);
    // The first two bytes are the red and green that FlatDevice returns, 200 and 40. Swapped or
    // shifted channels would show here.
    EXPECT_EQ(image->Pixels()[0], 200);
    EXPECT_EQ(image->Pixels()[1], 40);
}

TEST_F(ScreenshotHotkey, SecondPressAddsAFileOfItsOwnAndCountsTheFirst) {
    HotkeyScene scene(data.string());
    const std::vector<std::string> first = scene.Press();
    const std::vector<std::string> second = scene.Press();

    const std::vector<std::string> files = FilesIn(folder);
    ASSERT_EQ(files.size(), 2u);
    // The first 6 characters, "64x36_", are the same in both names, so only the rest is compared.
    EXPECT_NE(files[0].substr(6), files[1].substr(6)) << "different GUIDs";
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    // The first capture is written after its own frame, so the second press finds it in the folder.
    const std::string firstName = first[0].substr(std::string("Screenshot ").size(), files[0].size());
    // Both names have the same length, 5 + 1 + 36 + 4 = 46 characters, so the size of files[0]
    // fits either line. The names come from the log because the sorted list follows the random
    // GUIDs and does not tell which press came first.
    const std::string secondName = second[0].substr(std::string("Screenshot ").size(), files[0].size());
    EXPECT_NE(firstName, secondName);
    EXPECT_EQ(first[0], LogLine(firstName, folder, 1));
    EXPECT_EQ(second[0], LogLine(secondName, folder, 2));
    EXPECT_TRUE(std::find(files.begin(), files.end(), firstName) != files.end());
    EXPECT_TRUE(std::find(files.begin(), files.end(), secondName) != files.end());
}

TEST_F(ScreenshotHotkey, CountTakesTheFilesAlreadyThereButNotSubfolders) {
    fs::create_directories(folder / "older");
    std::ofstream(folder / "notes.txt") << "kept";
    std::ofstream(folder / "64x36_old.png") << "kept";
    HotkeyScene scene(data.string());
    const std::vector<std::string> lines = scene.Press();
    ASSERT_EQ(lines.size(), 1u);
    // notes.txt and 64x36_old.png were there before, so the new file is number 3. The folder
    // "older" would make it 4 if it were counted.
    EXPECT_EQ(lines[0].substr(lines[0].rfind(", ")), ", file no. 3");
    EXPECT_EQ(FilesIn(folder).size(), 3u);
    EXPECT_EQ(FileText(folder / "notes.txt"), "kept") << "an existing folder is used unchanged";
}

TEST_F(ScreenshotHotkey, PressFreezesTimeForGood) {
    HotkeyScene scene(data.string());
    engine::Time& time = scene.tw.world().GetTime();
    // Ten ordinary frames show that the scale stays at 1 until the key is pressed.
    scene.tw.Step(10);
    EXPECT_EQ(time.timeScale, 1.0f);
    scene.Press();
    EXPECT_EQ(time.timeScale, 0.0f);
    // Taken after the press, when time already stands still. Exact comparison of the doubles is
    // right because a frozen clock adds nothing to them.
    const double frozenAt = time.time;
    const double physicsAt = time.fixedTime;
    scene.tw.Step(60);
    EXPECT_EQ(time.timeScale, 0.0f) << "nothing sets the time scale back";
    EXPECT_EQ(time.time, frozenAt);
    EXPECT_EQ(time.fixedTime, physicsAt) << "no physics steps while frozen";
    EXPECT_EQ(scene.Press().size(), 1u) << "presses still capture while frozen";
}

TEST_F(ScreenshotHotkey, WithoutDeveloperToolsPIsAnOrdinaryKey) {
    HotkeyScene scene(data.string());
    // Switched off after the scene has loaded and run a frame, so the test also shows that the
    // flag counts at the time of the press.
    scene.tw.world().GetPlatform().developerTools = false;
    EXPECT_TRUE(scene.Press().empty());
    EXPECT_EQ(scene.tw.world().GetTime().timeScale, 1.0f) << "the game goes on";
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(ScreenshotHotkey, OnlyTheFrameThePKeyGoesDownActs) {
    HotkeyScene scene(data.string());
    // Another key held for five frames must neither freeze time, make the folder nor log a line.
    scene.tw.Key(KeyCode::O, true);
    scene.tw.Step(5);
    EXPECT_EQ(scene.tw.world().GetTime().timeScale, 1.0f);
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(scene.tw.world().GetLog().Entries().empty());

    scene.tw.Key(KeyCode::P, true);
    // Thirty frames with the key down still give one file and one line: the hotkey answers to the
    // key going down, not to its being down.
    scene.tw.Step(30); // held
    scene.tw.Key(KeyCode::P, false);
    scene.tw.Step();
    EXPECT_EQ(FilesIn(folder).size(), 1u);
    EXPECT_EQ(scene.tw.world().GetLog().Entries().size(), 1u);
}

TEST_F(ScreenshotHotkey, EachScreenSizeGetsAFolderOfItsOwn) {
    HotkeyScene scene(data.string());
    scene.Press();
    // Component and device both have to follow the new size: the folder and file name come from
    // one, the image dimensions from the other.
    scene.tw.world().GetPlatform().screenWidth = 36;
    scene.tw.world().GetPlatform().screenHeight = 64;
    const std::vector<std::string> lines = scene.Press();

    const fs::path portrait = data / "screenshots" / "cargorun_36x64";
    EXPECT_EQ(FilesIn(folder).size(), 1u);
    const std::vector<std::string> files = FilesIn(portrait);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(testing::IsShotName(files[0], "36x64")) << files[0];
    ASSERT_EQ(lines.size(), 1u);
    // The count starts again at 1, since it covers the files of this folder and not those of the
    // 64x36 one.
    EXPECT_EQ(lines[0], LogLine(files[0], portrait, 1));
    const std::string png = FileText(portrait / files[0]);
    const auto image = engine::DecodeImage({png.begin(), png.end()}, files[0], nullptr);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width(), 36);
    EXPECT_EQ(image->Height(), 64);
}

TEST_F(ScreenshotHotkey, RunsWithOneSeedNameTheirFilesApart) {
    // Two runs of one seed replay the same world; their screenshot names must still differ.
    for (int run = 0; run < 2; ++run) {
        // The scene is destroyed at the end of each pass and built again with the same options,
        // while the data folder stays. A name derived from the world's own random numbers would
        // come up twice and leave a single file.
        HotkeyScene scene(data.string());
        scene.Press();
    }
    const std::vector<std::string> files = FilesIn(folder);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_NE(files[0], files[1]);
}

TEST_F(ScreenshotHotkey, FolderThatCannotBeMadeStopsAfterFreezing) {
    struct Case {
        const char* what;
        std::string dataFolder;
        /// The plain file in the way, when there is one.
        fs::path blocker;
    };
    // The rows share one scratch folder and run in order. In the second, settings.txt is a file
    // where a directory is needed, so nothing can be created below it.
    const std::vector<Case> cases = {
        {"a plain file stands at the folder path", data.string(), folder},
        {"a parent of the folder is a plain file", (scratch.path() / "settings.txt" / "cargorun").string(),
         scratch.path() / "settings.txt"},
        {"no data folder", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The blocker has to exist before the press. Its parent folders are made first because
        // opening a file for writing does not create them.
        if (!c.blocker.empty()) {
            fs::create_directories(c.blocker.parent_path());
            std::ofstream(c.blocker) << "in the way";
        }
        HotkeyScene scene(c.dataFolder);
        const std::vector<std::string> lines = scene.Press();
        // Time is frozen even though no folder can be made, so the freeze must not be made to
        // depend on the folder.
        EXPECT_EQ(scene.tw.world().GetTime().timeScale, 0.0f);
        // GoogleTest evaluates the streamed part only when the check fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(lines.empty()) << lines.front();
        EXPECT_EQ(scene.device->reads, 0) << "no capture";
        if (!c.blocker.empty()) {
            // The file in the way must be neither replaced by a folder nor changed.
            EXPECT_TRUE(fs::is_regular_file(c.blocker));
            EXPECT_EQ(FileText(c.blocker), "in the way");
        }
    }
}

TEST_F(ScreenshotHotkey, WithoutARendererItFreezesButLogsNoCapture) {
    HotkeyScene scene(data.string(), /*rendering=*/false);
    const std::vector<std::string> lines = scene.Press();
    EXPECT_EQ(scene.tw.world().GetTime().timeScale, 0.0f);
    EXPECT_TRUE(lines.empty()) << "a refused capture is not reported as taken";
    // Holds whether or not the folder was created, since FilesIn gives an empty list in both
    // cases.
    EXPECT_TRUE(FilesIn(folder).empty());
}

TEST(ScreenshotFolder, ReplacesEveryWholeDataFolderSegment) {
    struct Case {
        std::string dataPath;
        std::string productName;
        std::string sizeText;
        std::string expected;
    };
    // After each path segment that is exactly "cargorun", "screenshots/<product>_<size>" is
    // inserted. The searched segment does not follow the product name, as the "demo" row shows,
    // and a path with two such segments gets two insertions. "cargorun-dev" is not a whole match,
    // so that path stays as it is. A trailing slash is dropped, and an empty path stays empty.
    const std::vector<Case> cases = {
        {"/home/ann/.local/share/cargorun", "cargorun", "1080x1920",
         "/home/ann/.local/share/cargorun/screenshots/cargorun_1080x1920"},
        {"/xdg/cargorun/", "cargorun", "720x1280", "/xdg/cargorun/screenshots/cargorun_720x1280"},
        {"saves/cargorun", "demo", "64x36", "saves/cargorun/screenshots/demo_64x36"},
        {"/srv/cargorun/cargorun", "cargorun", "1x2",
         "/srv/cargorun/screenshots/cargorun_1x2/cargorun/screenshots/cargorun_1x2"},
        {"/home/ann/cargorun-dev/data", "cargorun", "1080x1920", "/home/ann/cargorun-dev/data"},
        {"/tmp/mydata/", "cargorun", "1080x1920", "/tmp/mydata"},
        {"", "cargorun", "1080x1920", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dataPath);
        EXPECT_EQ(jt::ScreenshotFolder(c.dataPath, c.productName, c.sizeText).string(), c.expected);
    }
    EXPECT_EQ(jt::SizeText(1080, 1920), "1080x1920");
}

} // namespace
} // namespace devtools
