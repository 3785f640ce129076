// The cargorun executable: plays a scene in a window or headless, records and replays input, dumps state and
// validates content files.

#include "Autoplay.h"
#include "ContentTypes.h"
#include "Options.h"
#include "engine/assets/Replay.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneLoader.h"
#include "engine/platform/Backend.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"
#include "engine/store/DataFolder.h"
#include "engine/store/SqliteStore.h"
#include "progress/ProgressStrings.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

// Each file gets a world of its own, so nothing one file loads can affect the next. A failure does
// not stop the loop; the exit status is 1 if at least one file failed.
int Validate(const app::Options& o) {
    int failures = 0;
    for (const auto& file : o.files) {
        engine::World scratch;
        const auto r = engine::SceneLoader::LoadFile(scratch, file);
        if (r.ok) {
            std::printf("%s: ok\n", file.c_str());
        } else {
            std::fprintf(stderr, "%s\n", r.error.ToString().c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}

// Falls back to a store in memory when there is no folder or the database cannot be opened, so the
// caller gets a store either way and the run goes on with a warning.
std::shared_ptr<engine::KeyValueStore> OpenStore(const std::string& dataDir, engine::Log& log) {
    if (dataDir.empty()) {
        log.Warning("no data folder ($HOME unset): settings are kept in memory for this run");
        return std::make_shared<engine::MemoryStore>();
    }
    std::string error;
    auto store = engine::SqliteStore::Open(engine::SettingsPath(dataDir), &error);
    if (!store) {
        log.Warning(error + "; settings are kept in memory for this run");
        return std::make_shared<engine::MemoryStore>();
    }
    return store;
}

// Takes the options by value because a replay and the headless default overwrite some of them.
int Run(app::Options o) {
    engine::Replay replay;
    if (!o.replayPath.empty()) {
        std::string error;
        if (!engine::Replay::Load(o.replayPath, replay, &error)) {
            std::fprintf(stderr, "cargorun: %s\n", error.c_str());
            return 1;
        }
        // The replay's scene, seed and frame time replace those of the command line, since the
        // recorded input fits only the run it came from. A --frames value is kept: a replay of 900
        // frames with --frames 300 stops after 300.
        o.scene = replay.scene;
        o.seed = replay.seed;
        o.dt = replay.frameSeconds;
        if (o.frames < 0)
            o.frames = static_cast<int>(replay.frameCount);
        o.headless = true;
    }
    // Tested after the replay has been read, because a replay turns the run headless and then
    // needs no display.
    if (!o.headless && !engine::platform::Backend::HasDisplay()) {
        std::fprintf(stderr, "cargorun: no display found; run without a window with: cargorun --headless\n");
        return 1;
    }
    if (o.headless && o.frames < 0)
        o.frames = 600;

    engine::WorldOptions wo;
    wo.seed = o.seed;
    // Headless runs are exact: the clock follows the fixed frame time. Windowed runs follow the wall clock.
    wo.deterministicClock = o.headless;
    // Declared before the backend and the autoplay, so it is destroyed after them. The autoplay's
    // destructor takes its input source out of this world and needs it alive.
    engine::World world(wo);
    world.GetLog().SetEcho(true);
    const std::string dataDir = o.dataDir.empty() ? engine::DefaultDataFolder() : o.dataDir;
    world.Platform().dataFolder = dataDir;
    world.SetStore(OpenStore(dataDir, world.GetLog()));

    // A window when playing; the offscreen driver when a headless run must still render a screenshot.
    std::unique_ptr<engine::platform::Backend> backend;
    if (!o.headless || !o.screenshotPath.empty()) {
        std::string error;
        engine::platform::BackendOptions bo;
        bo.kind = o.headless ? engine::platform::BackendKind::Offscreen : engine::platform::BackendKind::Window;
        if (o.headless) {
            bo.width = world.Platform().screenWidth;
            bo.height = world.Platform().screenHeight;
            bo.vsync = false;
        }
        backend = engine::platform::Backend::Create(bo, &error);
        if (!backend) {
            std::fprintf(stderr, "cargorun: %s\n", error.c_str());
            return 1;
        }
        backend->Attach(world);
        if (o.headless)
            backend->SetInputEnabled(false);
    }

    // The level loaders read the stored level as they are created, so a chosen level is stored before the load.
    if (o.level > 0)
        world.GetStore().SetInt(game::progress_strings::LevelKey(), o.level);
    const auto loaded = engine::SceneLoader::LoadScene(world, o.scene);
    if (!loaded.ok) {
        std::fprintf(stderr, "cargorun: %s\n", loaded.error.ToString().c_str());
        return 1;
    }
    if (!o.replayPath.empty())
        replay.PlayInto(world);
    // Built in every run, but it steers only once installed.
    app::Autoplay autoplay(world);
    if (o.autoplay)
        autoplay.Install();
    // The same replay object serves for playing and recording. ParseOptions refuses the two
    // together, so a recording never starts on top of a loaded replay.
    if (!o.recordPath.empty()) {
        replay.scene = o.scene;
        replay.seed = o.seed;
        replay.frameSeconds = o.dt;
        replay.RecordFrom(world);
    }
    bool screenshotRequested = false;
    // Only a windowed run can have a negative count here, as headless runs were given one above.
    // Such a run ends when PumpEvents returns false.
    for (int f = 0; o.frames < 0 || f < o.frames; ++f) {
        if (backend && !backend->PumpEvents(world))
            break;
        // The request comes before the step that produces the last frame: with 600 frames, at f =
        // 599. Without a frame count no frame is known to be the last, so the request is never
        // made and the check after the loop reports it.
        if (!o.screenshotPath.empty() && f + 1 == o.frames)
            screenshotRequested = world.GetSystem<engine::RenderSystem>().RequestScreenshot(o.screenshotPath);
        // The backend is set whenever the run is windowed, because failing to create it has
        // already ended the function.
        world.Step(o.headless ? o.dt : backend->FrameSeconds());
    }

    // A failed output sets the status but does not stop the others: a recording that cannot be
    // saved still leaves the dump to be written.
    int status = 0;
    if (!o.recordPath.empty()) {
        std::string error;
        if (!replay.Save(o.recordPath, &error)) {
            std::fprintf(stderr, "cargorun: %s\n", error.c_str());
            status = 1;
        }
    }
    if (!o.dumpPath.empty()) {
        std::ofstream out(o.dumpPath);
        out << engine::SceneLoader::Dump(world).dump(1) << "\n";
        // A stream that could not be opened ignores the writes and still tests as failed here, so
        // opening needs no check of its own.
        if (!out) {
            std::fprintf(stderr, "cargorun: %s: cannot be written\n", o.dumpPath.c_str());
            status = 1;
        }
    }
    if (!o.screenshotPath.empty() && !screenshotRequested) {
        std::fprintf(stderr, "cargorun: no screenshot was taken (it needs --frames and a renderer)\n");
        status = 1;
    }
    world.GetStore().Checkpoint();
    return status;
}

} // namespace

int main(int argc, char** argv) {
    app::Options options;
    std::string error;
    // Bad usage exits with 2, apart from the 1 of a failed run or file. Parsing comes before help,
    // so a wrong option next to --help is still an error.
    if (!app::ParseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "cargorun: %s\nTry 'cargorun --help' for more information.\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(app::UsageText(), stdout);
        return 0;
    }
    if (options.autoplay && !options.replayPath.empty()) {
        std::fprintf(stderr, "cargorun: --autoplay and --replay cannot be combined\n"
                             "Try 'cargorun --help' for more information.\n");
        return 2;
    }
    if (options.version) {
        std::printf("cargorun %s\n", CARGORUN_VERSION);
        return 0;
    }
    // Must come before either branch, as both load files whose components are looked up among the
    // registered types.
    app::RegisterContentTypes();
    return options.command == "validate" ? Validate(options) : Run(options);
}
