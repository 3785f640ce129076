#include "RenderScene.h"
#include "TestWorld.h"
#include "engine/platform/Backend.h"
#include "engine/render/RenderSystem.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>

namespace engine {
namespace {

using platform::Backend;
using platform::BackendKind;

/// A real window on a display (Xvfb in CI): the same scene as offscreen, then events that only a window system
/// sends. CI runs the tests under xvfb-run, so a missing display fails there instead of skipping.
class WindowBackend : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("SDL_VIDEODRIVER");
        setenv("MESA_GL_VERSION_OVERRIDE", "3.3", 0);
        if (!Backend::HasDisplay()) {
            if (const char* ci = std::getenv("CI"); ci && std::string(ci) == "true")
                FAIL() << "no display in CI: .ci/run must run the tests under xvfb-run -a";
            GTEST_SKIP() << "no display (DISPLAY/WAYLAND_DISPLAY unset): run under xvfb-run -a to test real windows";
        }
        std::string error;
        backend = Backend::Create(BackendKind::Window, 360, 640, &error);
        ASSERT_NE(backend, nullptr) << error;
        backend->Attach(tw.world());
        window = SDL_GL_GetCurrentWindow();
        ASSERT_NE(window, nullptr);
    }

    /// Pumps real events until `done` holds, for at most five seconds (Xvfb on a loaded machine is slow).
    bool PumpUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 500; ++i) {
            backend->PumpEvents(tw.world());
            tw.Step();
            if (done())
                return true;
            SDL_Delay(10);
        }
        return false;
    }

    std::string Shot(const std::string& name) {
        const auto path = std::filesystem::path(::testing::TempDir()) / (name + std::to_string(getpid()) + ".png");
        EXPECT_TRUE(tw.world().GetSystem<RenderSystem>().RequestScreenshot(path.string()));
        tw.Step();
        return path.string();
    }

    testing::TestWorld tw;
    std::unique_ptr<Backend> backend;
    SDL_Window* window = nullptr;
};

TEST_F(WindowBackend, RendersTheSceneAndFollowsResizePointerAndLockFromTheWindowSystem) {
    EXPECT_TRUE(tw.world().GetPlatform().hasDisplay);
    testing::RenderScene scene(tw.world());
    tw.Step();
    const std::string first = Shot("window-");
    auto picture = testing::Picture::Load(first);
    EXPECT_EQ(picture.width, tw.world().GetPlatform().screenWidth);
    EXPECT_EQ(picture.height, tw.world().GetPlatform().screenHeight);
    testing::ExpectSceneDrawn(picture, scene, false);
    std::filesystem::remove(first);

    // The window system resizes the window: the drawable, the screen size and the picture follow.
    SDL_SetWindowSize(window, 300, 540);
    ASSERT_TRUE(PumpUntil([&] { return tw.world().GetPlatform().screenHeight == 540; }))
        << "no resize arrived; screen is " << tw.world().GetPlatform().screenWidth << " x "
        << tw.world().GetPlatform().screenHeight;
    EXPECT_EQ(tw.world().GetPlatform().screenWidth, 300);
    const std::string second = Shot("window-resized-");
    picture = testing::Picture::Load(second);
    EXPECT_EQ(picture.width, 300);
    EXPECT_EQ(picture.height, 540);
    testing::ExpectSceneDrawn(picture, scene, false);
    std::filesystem::remove(second);

    // Moving the real pointer into the window arrives as motion in pixels from the bottom-left.
    SDL_RaiseWindow(window);
    SDL_WarpMouseInWindow(window, 100, 40);
    EXPECT_TRUE(PumpUntil([&] { return tw.input().MousePosition() == Vector2(100, 500); }))
        << "pointer at " << tw.input().MousePosition().x << ", " << tw.input().MousePosition().y;

    // Pointer lock: what the window system holds is what the game reads, also when the system drops it. The system
    // refuses the lock to a window without keyboard focus, and a bare Xvfb on a busy machine sometimes never gives
    // focus to a new window (no window manager): then the game must read the refusal.
    const bool focused = PumpUntil([&] { return SDL_GetKeyboardFocus() == window; });
    tw.input().RequestPointerLock(true);
    if (!focused) {
        tw.Step(2);
        EXPECT_FALSE(SDL_GetRelativeMouseMode());
        EXPECT_FALSE(tw.input().PointerLocked());
        std::cerr << "note: the display gave the window no focus; only the refused lock was checked\n";
        return;
    }
    EXPECT_TRUE(PumpUntil([&] { return tw.input().PointerLocked(); }))
        << "the system holds " << (SDL_GetRelativeMouseMode() == SDL_TRUE) << ": " << SDL_GetError();
    SDL_SetRelativeMouseMode(SDL_FALSE);
    tw.Step();
    EXPECT_FALSE(tw.input().PointerLocked());
}

} // namespace
} // namespace engine
