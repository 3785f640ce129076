/*
 * Posts hand-built SDL events to an offscreen backend and checks what the world's input, the
 * renderer and the settings store make of them. A test queues events, then lets tw.Step or a
 * direct PumpEvents call consume them, and reads the resulting state. Touch phases, deltas and
 * down or up flags describe a single frame, so events whose effects must be told apart need a step
 * between them. Going to the background is the exception: it takes effect inside the push itself.
 */
#include "RenderScene.h"
#include "TestWorld.h"
#include "engine/platform/Backend.h"
#include "engine/render/RenderSystem.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace engine {
namespace {

using platform::Backend;
using platform::BackendKind;
using platform::BackendOptions;

/// Counts the flushes and checkpoints the backend asks for when the application goes to the background.
class CheckpointCounter final : public KeyValueStore {
public:
    // Nothing is stored: writes report success, yet a later read still gives the fallback. The two
    // counters are the only state a test can observe here.
    int GetInt(const std::string&, int fallback) override { return fallback; }
    bool SetInt(const std::string&, int) override { return true; }
    bool HasKey(const std::string&) override { return false; }
    bool DeleteKey(const std::string&) override { return false; }
    std::map<std::string, int> Snapshot() override { return {}; }
    void Checkpoint() override { ++checkpoints; }
    bool Flush() override {
        ++flushes;
        return true;
    }
    int checkpoints = 0;
    int flushes = 0;
};

/// The event pump on the offscreen driver, fed with the events SDL would post: the window is 300 × 500 points.
class BackendEvents : public ::testing::Test {
protected:
    void SetUp() override {
        // Both variables must be set before the backend is created, since SDL picks its video
        // driver on initialisation. The last argument differs on purpose: the driver is forced,
        // while a GL version already set in the environment wins over this one.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("MESA_GL_VERSION_OVERRIDE", "3.3", 0);
        BackendOptions options;
        options.kind = BackendKind::Offscreen;
        options.width = 300;
        options.height = 500;
        options.deviceModel = "iPhone10,3";
        std::string error;
        backend = Backend::Create(options, &error);
        // A fatal failure here leaves SetUp before the null backend is used, and gtest then skips
        // the test body.
        ASSERT_NE(backend, nullptr) << error;
        tw.world().SetStore(store);
        backend->Attach(tw.world());
    }

    // SDL copies the event into its queue, so the address of a by-value parameter is enough. A
    // result of 1 means queued; 0 would mean filtered out and a negative value an error. ASSERT_EQ
    // returns from Push only, so the calling test runs on after a failure.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // Positions are window points from the top-left. Motion events carry a fixed relative move of
    // (3, 4) whatever x and y are, so expected deltas don't depend on the previous position. Any
    // type other than motion is filled in as a left button event.
    static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
            e.motion.xrel = 3;
            e.motion.yrel = 4;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }
    // SDL gives finger positions as fractions of the window, so (0.25, 0.25) on 300 × 500 is 75
    // across and 125 down, which is y = 375 counted from the bottom.
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    // Only the keycode is set; the scancode stays zero, which is SDL_SCANCODE_UNKNOWN.
    static SDL_Event Key(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        e.key.repeat = repeat;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        return e;
    }
    static SDL_Event App(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        return e;
    }

    // The fixture keeps its own reference so that tests can read the counters after handing the
    // store to the world. Members are destroyed in reverse order: the backend goes before the
    // world it was attached to.
    std::shared_ptr<CheckpointCounter> store = std::make_shared<CheckpointCounter>();
    testing::TestWorld tw;
    std::unique_ptr<Backend> backend;
};

TEST_F(BackendEvents, PlatformInfoFollowsTheDrawableAndTheModelOverride) {
    const PlatformInfo& p = tw.world().GetPlatform();
    EXPECT_EQ(p.screenWidth, backend->DrawableWidth());
    EXPECT_EQ(p.screenHeight, backend->DrawableHeight());
    EXPECT_EQ(p.screenWidth, 300);
    EXPECT_EQ(p.screenHeight, 500);
    EXPECT_EQ(p.deviceModel, "iPhone10,3");
    EXPECT_FALSE(p.hasDisplay);
    EXPECT_FALSE(p.dataFolder.empty());
}

TEST_F(BackendEvents, MouseIsThePrimaryPointerInPixelsFromTheBottomLeft) {
    Push(Mouse(SDL_MOUSEMOTION, 30, 100));
    tw.Step();
    Input& in = tw.input();
    EXPECT_EQ(in.MousePosition(), Vector2(30, 400));
    // Screen y runs up: a move down the window is a negative delta.
    EXPECT_EQ(in.MouseDelta(), Vector2(3, -4));
    // The relative move of 3 comes out as 0.3, a tenth per pixel.
    EXPECT_FLOAT_EQ(in.GetAxis("Mouse X"), 0.3f);

    Push(Mouse(SDL_MOUSEBUTTONDOWN, 60, 50));
    tw.Step();
    EXPECT_TRUE(in.PointerDown());
    EXPECT_EQ(in.PointerPosition(), Vector2(60, 450));
    Push(Mouse(SDL_MOUSEBUTTONUP, 60, 50));
    tw.Step();
    EXPECT_TRUE(in.PointerUp());
    EXPECT_FALSE(in.PointerHeld());
}

TEST_F(BackendEvents, TouchesHavePhasesAndTheirMouseEchoesAreDropped) {
    Input& in = tw.input();
    Push(Finger(SDL_FINGERDOWN, 77, 0.25f, 0.25f));
    // SDL_TOUCH_MOUSEID marks a mouse event that SDL synthesised from a touch. Its position is the
    // finger's own: 0.25 × 300 = 75 and 0.25 × 500 = 125.
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 75, 125, SDL_TOUCH_MOUSEID));
    tw.Step();
    ASSERT_EQ(in.TouchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).fingerId, 0);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(in.GetTouch(0).position, Vector2(75, 375));
    EXPECT_FALSE(in.GetMouseButton(0)) << "the touch's mouse echo must be ignored";

    Push(Finger(SDL_FINGERDOWN, 91, 0.5f, 0.5f));
    tw.Step();
    ASSERT_EQ(in.TouchCount(), 2);
    // The first finger sent no event in this frame, so it has gone from Began to Stationary.
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(in.GetTouch(1).fingerId, 1);

    Push(Finger(SDL_FINGERMOTION, 77, 0.5f, 0.25f));
    tw.Step();
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
    // Moving from 0.25 to 0.5 of a 300 pixel width gives 75; y did not change.
    EXPECT_EQ(in.GetTouch(0).deltaPosition, Vector2(75, 0));

    Push(Finger(SDL_FINGERUP, 77, 0.5f, 0.25f));
    tw.Step();
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    // An ended touch is still listed in the frame that reports its end, so the count drops only
    // after one more step.
    tw.Step();
    ASSERT_EQ(in.TouchCount(), 1);
    // A new finger takes the lowest free id again.
    Push(Finger(SDL_FINGERDOWN, 5, 0.1f, 0.1f));
    tw.Step();
    ASSERT_EQ(in.TouchCount(), 2);
    // Index and id part ways here: finger 91 has moved up to index 0 but keeps id 1, and the new
    // finger sits at index 1 with the freed id 0.
    EXPECT_EQ(in.GetTouch(1).fingerId, 0);
}

TEST_F(BackendEvents, KeysAndNamedAxesIgnoreKeyRepeat) {
    Input& in = tw.input();
    Push(Key(SDL_KEYDOWN, SDLK_d));
    Push(Key(SDL_KEYDOWN, SDLK_p));
    tw.Step();
    EXPECT_TRUE(in.GetKeyDown(KeyCode::P));
    EXPECT_FLOAT_EQ(in.GetAxis("Horizontal"), 1.0f);
    Push(Key(SDL_KEYDOWN, SDLK_p, 1));
    tw.Step();
    EXPECT_FALSE(in.GetKeyDown(KeyCode::P)) << "a key repeat is not a new press";
    EXPECT_TRUE(in.GetKey(KeyCode::P));
    Push(Key(SDL_KEYUP, SDLK_d));
    tw.Step();
    EXPECT_TRUE(in.GetKeyUp(KeyCode::D));
    EXPECT_FLOAT_EQ(in.GetAxis("Horizontal"), 0.0f);
}

TEST_F(BackendEvents, PointerLockReportsWhatThePlatformHoldsEveryFrame) {
    Input& in = tw.input();
    in.RequestPointerLock(true);
    tw.Step();
    // Compared with SDL's own state instead of plain true, so the check holds whether or not the
    // driver grants relative mode.
    EXPECT_EQ(in.PointerLocked(), SDL_GetRelativeMouseMode() == SDL_TRUE);
    // The system drops the lock on its own: the next frame says so.
    SDL_SetRelativeMouseMode(SDL_FALSE);
    tw.Step();
    EXPECT_FALSE(in.PointerLocked());
}

TEST_F(BackendEvents, BackgroundStopsDrawingAndCheckpointsSettingsUntilForeground) {
    testing::RenderScene scene(tw.world());
    tw.Step();
    const auto drawn = backend->FramesRendered();
    EXPECT_GT(drawn, 0);

    // SDL calls its event watchers when the event is posted, long before the queue is read.
    Push(App(SDL_APP_WILLENTERBACKGROUND));
    EXPECT_TRUE(backend->InBackground());
    EXPECT_EQ(store->checkpoints, 1);
    EXPECT_EQ(store->flushes, 1) << "values held after a failed write get one more try before the system may end us";
    auto& render = tw.world().GetSystem<RenderSystem>();
    EXPECT_FALSE(render.RequestScreenshot((std::filesystem::path(::testing::TempDir()) / "bg.png").string()));
    tw.Step(3);
    EXPECT_EQ(backend->FramesRendered(), drawn) << "no frame is drawn in the background";

    // The result is dropped: the call marks a starting point just before the 300 ms pause, which
    // is longer than the 0.2 s limit checked below.
    backend->FrameSeconds();
    SDL_Delay(300);
    Push(App(SDL_APP_DIDENTERFOREGROUND));
    EXPECT_LT(backend->FrameSeconds(), 0.2f) << "the time in the background is not frame time";
    EXPECT_TRUE(backend->PumpEvents(tw.world()));
    tw.Step();
    // Exactly one more frame: the direct PumpEvents call above handles events without drawing, and
    // the step draws.
    EXPECT_EQ(backend->FramesRendered(), drawn + 1);
}

TEST_F(BackendEvents, ReplaysSwitchTheWindowsInputOff) {
    backend->SetInputEnabled(false);
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 60, 50));
    Push(Key(SDL_KEYDOWN, SDLK_p));
    tw.Step();
    EXPECT_FALSE(tw.input().GetMouseButton(0));
    EXPECT_FALSE(tw.input().GetKey(KeyCode::P));
    Push(App(SDL_QUIT));
    EXPECT_FALSE(backend->PumpEvents(tw.world())) << "closing the window still works";
}

TEST_F(BackendEvents, QuitEndsThePump) {
    // With no quit queued the pump returns true, so the false below is the quit event's doing.
    EXPECT_TRUE(backend->PumpEvents(tw.world()));
    Push(App(SDL_QUIT));
    EXPECT_FALSE(backend->PumpEvents(tw.world()));
    EXPECT_TRUE(backend->QuitRequested());
}

TEST_F(BackendEvents, EveryGlObjectIsMadeAgainAfterTheContextIsLost) {
    testing::RenderScene scene(tw.world());
    // Draws once first, so that the scene has been rendered in the old context before it is
    // replaced.
    tw.Step();
    std::string error;
    ASSERT_TRUE(backend->RecreateContext(&error)) << error;
    // The process id keeps test processes running side by side from writing to the same file.
    const auto path = (std::filesystem::path(::testing::TempDir()) / ("relost-" + std::to_string(getpid()) + ".png"));
    ASSERT_TRUE(tw.world().GetSystem<RenderSystem>().RequestScreenshot(path.string()));
    tw.Step();
    testing::ExpectSceneDrawn(testing::Picture::Load(path.string()), scene, false);
    std::filesystem::remove(path);
}

TEST_F(BackendEvents, ButtonPressTintsAndReleaseClicksOnce) {
    testing::RenderScene scene(tw.world());
    tw.Step();
    const Vector2 c = scene.ButtonPixels().Center();
    // Window points from the top-left; the offscreen window's points are its pixels.
    const int x = static_cast<int>(c.x), y = 500 - static_cast<int>(c.y);
    Push(Mouse(SDL_MOUSEMOTION, x, y));
    Push(Mouse(SDL_MOUSEBUTTONDOWN, x, y));
    const auto path = (std::filesystem::path(::testing::TempDir()) / ("pressed-" + std::to_string(getpid()) + ".png"));
    ASSERT_TRUE(tw.world().GetSystem<RenderSystem>().RequestScreenshot(path.string()));
    tw.Step();
    // The flag is true here because the button is held down while the picture is taken; the
    // context test passes false for the untouched button.
    testing::ExpectSceneDrawn(testing::Picture::Load(path.string()), scene, true);
    std::filesystem::remove(path);
    EXPECT_EQ(scene.clicks, 0);
    Push(Mouse(SDL_MOUSEBUTTONUP, x, y));
    // Steps on past the release, so a click reported again in a later frame would push the count
    // above 1.
    tw.Step(3);
    EXPECT_EQ(scene.clicks, 1);
}

} // namespace
} // namespace engine
