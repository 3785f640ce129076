/*
 * Runs a window or offscreen surface with its GL context on SDL2. Open starts SDL video, creates
 * the window, the context and the renderer in that order, and the destructor undoes it in reverse.
 * Each frame, Pump and FeedInput both go through Drain, which handles queued events, revives a
 * lost context and publishes the drawable size. An event watch, which may run on another thread,
 * records trips to the background in shared flags and tick counts that Pump, CheckContext and
 * FrameSeconds read later.
 */
#include "engine/platform/SdlBackend.h"

#include "engine/audio/Sounds.h"
#include "engine/platform/DeviceModel.h"
#include "engine/platform/SanitizerSupport.h"
#include "engine/platform/SdlAudio.h"
#include "engine/platform/SdlHaptics.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/World.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#include <algorithm>
#include <cstdlib>

namespace engine::platform {

namespace {
// Reads SDL's last error, so it must run before another SDL call can replace that text.
std::string SdlError(const char* what) {
    return std::string(what) + ": " + SDL_GetError();
}
} // namespace

std::shared_ptr<Backend::Impl> CreateBackendImpl() {
    return std::make_shared<SdlBackend>();
}

bool Backend::HasDisplay() {
#if defined(__ANDROID__) || defined(__APPLE__)
    return true;
#else
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x11 || !*x11) && (!wayland || !*wayland))
        return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    // A display variable can be set while SDL still settles on a driver that shows nothing, so the
    // driver's name decides. It is compared before the subsystem quits, while the name is still
    // valid.
    const bool real = driver && std::string(driver) != "offscreen" && std::string(driver) != "dummy";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return real;
#endif
}

SdlBackend::SdlBackend() : Impl("OpenGL", &SDL_GL_GetProcAddress) {
    gles = false;
}

SdlBackend::~SdlBackend() {
    // The watch goes first, so that no event reaches an object that is being taken apart.
    if (videoStarted_)
        SDL_DelEventWatch(&SdlBackend::Watch, this);
    // The renderer is a member of the base and would outlive this destructor body. Resetting it
    // here lets it release its GL objects while their context still exists and is current.
    if (renderer && context_) {
        SDL_GL_MakeCurrent(window_, context_);
        renderer.reset();
    }
    if (context_)
        SDL_GL_DeleteContext(context_);
    if (window_)
        SDL_DestroyWindow(window_);
    if (videoStarted_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Runs on whichever thread delivers the event, so it does no GL work and leaves that to
// CheckContext. The exchanges make a repeated event count once: a second background event neither
// moves the start time nor runs the handler again.
int SDLCALL SdlBackend::Watch(void* self, SDL_Event* e) {
    auto* impl = static_cast<SdlBackend*>(self);
    switch (e->type) {
    case SDL_APP_WILLENTERBACKGROUND:
        if (!impl->background_.exchange(true)) {
            impl->backgroundStart_ = SDL_GetPerformanceCounter();
            impl->RunBackgroundHandler();
        }
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        if (impl->background_.exchange(false)) {
            // Adds rather than assigns, so two trips to the background between two frames are both
            // subtracted by FrameSeconds.
            impl->pausedTicks_ += SDL_GetPerformanceCounter() - impl->backgroundStart_;
            impl->cameBack_ = true;
        }
        break;
    default:
        break;
    }
    return 1;
}

bool SdlBackend::MakeContext(std::string* error) {
    // SDL reads these attributes when the context is created, so they are set anew for each
    // attempt. The gles member changes only on success, which keeps the messages and the fallback
    // below naming the right profile.
    auto attempt = [&](bool es) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, es ? 0 : SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
        context_ = SDL_GL_CreateContext(window_);
        if (context_)
            gles = es;
        return context_ != nullptr;
    };
    if (!attempt(gles)) {
        // Saved now because the second attempt overwrites SDL's error; if both fail, the caller
        // sees both reasons.
        const std::string first = SdlError(gles ? "OpenGL ES 3.0 context" : "OpenGL 3.3 core context");
        // Drivers offer one of the two; try the other before giving up.
        if (!attempt(!gles)) {
            *error = first + "; " + SdlError(gles ? "OpenGL 3.3 core context" : "OpenGL ES 3.0 context");
            return false;
        }
    }
    if (SDL_GL_MakeCurrent(window_, context_) != 0) {
        *error = SdlError("making the GL context current");
        return false;
    }
    return true;
}

void SdlBackend::DestroyContext() {
    SDL_GL_DeleteContext(context_);
    context_ = nullptr;
}

// A failure returns at once and leaves what was already made to the destructor, which checks each
// piece before releasing it.
bool SdlBackend::Open(std::string* error) {
    // A hint outlives the backend that set it: a window after an offscreen run must not stay offscreen.
    if (options.kind == BackendKind::Offscreen)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    else
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    // The phone's back button arrives as a key, not as a quit.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        *error = SdlError("SDL video");
        return false;
    }
    videoStarted_ = true;
    SDL_AddEventWatch(&SdlBackend::Watch, this);

    int w = std::max(1, options.width), h = std::max(1, options.height);
    SDL_Rect usable;
    if (options.kind == BackendKind::Window && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
        // Keep the portrait shape on displays shorter than the window.
        const double fit = std::min({1.0, usable.h * 0.92 / h, usable.w * 0.92 / w});
        // For example, 450 by 800 on a usable area of 1280 by 720 gives a fit of 720 * 0.92 / 800
        // = 0.828, so the window becomes 372 by 662. The cap of 1.0 means a window is never
        // enlarged.
        w = std::max(1, static_cast<int>(w * fit));
        h = std::max(1, static_cast<int>(h * fit));
    }
#if defined(__ANDROID__) || (defined(__APPLE__) && TARGET_OS_IPHONE)
    gles = true;
#else
    gles = options.gles;
#endif
    // The framebuffer format has to be requested before the window is created, since the window is
    // made to match it.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
        *error = SdlError("SDL window");
        return false;
    }
    if (!MakeContext(error))
        return false;
    // Fails harmlessly under Xvfb and the offscreen driver.
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    renderer = GlRenderer::Create(loader, gles, error);
    if (!renderer)
        return false;
    UpdateDrawable();
    // Starts the clock after the slow setup, so the first FrameSeconds does not include it.
    lastFrame_ = SDL_GetPerformanceCounter();
    KeepGlDriversLoaded();
    return true;
}

// Reads both sizes because they differ on high-density displays: a window of 450 by 800 points may
// have 900 by 1600 pixels.
void SdlBackend::UpdateDrawable() {
    SDL_GL_GetDrawableSize(window_, &drawableWidth, &drawableHeight);
    SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
    windowWidth_ = std::max(windowWidth_, 1);
    windowHeight_ = std::max(windowHeight_, 1);
}

bool SdlBackend::Showing() const {
    return !background_.load();
}

void SdlBackend::Present() {
    SDL_GL_SwapWindow(window_);
    // A pbuffer's swap does nothing, so the driver never sees a frame end and keeps every frame's buffers
    // (about 1 MB a frame at phone size); waiting for the frame lets it release them.
    if (options.kind == BackendKind::Offscreen)
        renderer->Finish();
}

std::string SdlBackend::PlatformModel() const {
    return PlatformDeviceModel();
}

std::shared_ptr<Haptics> SdlBackend::CreateHaptics() {
    return CreateSdlHaptics();
}

// The audio device is kept in the backend, so a later Attach reuses it; after a failed opening the
// next Attach tries again. The density in info is left as it was when SDL reports none.
void SdlBackend::AttachPlatform(World& w, PlatformInfo& info) {
    // Offscreen runs stay silent on the recording device, like every headless run.
    if (!audio && options.kind == BackendKind::Window) {
        std::string error;
        audio = CreateSdlAudio(&error);
        if (audio) {
            SetAudio(audio);
            Sounds::Prepare();
        } else {
            w.GetLog().Warning("no audio output, playing silently: " + error);
        }
    }
    info.hasDisplay = options.kind == BackendKind::Window;
    float ddpi = 0.0f;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_), &ddpi, nullptr, nullptr) == 0 && ddpi > 0.0f)
        info.dpi = ddpi;
    CheckpointOnBackground(w);
}

// The exchange limits this to one check per return to the foreground. If the old context can still
// be made current, nothing is rebuilt. Otherwise the renderer first gives up its objects, then the
// context is replaced, and only then can the renderer restore itself on the new one.
void SdlBackend::CheckContext(World& w) {
    if (!cameBack_.exchange(false) || !context_)
        return;
    if (SDL_GL_MakeCurrent(window_, context_) == 0)
        return;
    renderer->AbandonContext();
    DestroyContext();
    std::string error;
    if (!MakeContext(&error) || !renderer->RestoreContext(loader, &error))
        w.GetLog().Error("cannot restore the GL context: " + error);
}

void SdlBackend::Drain(World& w) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        Handle(e, w);
    // Comes after the events, because handling them can bring the return from the background, and
    // before the size is read and the frame drawn.
    CheckContext(w);
    UpdateDrawable();
    w.GetPlatform().screenWidth = drawableWidth;
    w.GetPlatform().screenHeight = drawableHeight;
}

void SdlBackend::FeedInput(World& w, Input& input) {
    Drain(w);
    FrameInput(input);
}

void SdlBackend::RequestPointerLock(bool lock) {
    // Remembered even when SDL refuses, so that the request is not lost.
    lockWanted_ = lock;
    // Success, and every release, ends here; only a refused lock goes on to the warning, and the
    // flag keeps repeated refusals from filling the log.
    if (SDL_SetRelativeMouseMode(lock ? SDL_TRUE : SDL_FALSE) == 0 || !lock)
        return;
    if (world && !lockRefusalLogged_)
        world->GetLog().Warning(std::string("pointer lock refused for now, asked again on focus: ") + SDL_GetError());
    lockRefusalLogged_ = true;
}

bool SdlBackend::PointerLocked() const {
    // The system can drop the lock on its own (focus loss, Escape in a browser): report what is, every frame.
    return SDL_GetRelativeMouseMode() == SDL_TRUE;
}

bool SdlBackend::Pump(World& w) {
    Drain(w);
    // Sleeps in slices of at most 100 ms, so the background flag is looked at again even when no
    // event arrives.
    while (background_.load() && !quit_) {
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, 100))
            Handle(e, w);
    }
    // A second pass after the wait restores the context and updates the size before the caller
    // runs its next frame.
    if (!quit_)
        Drain(w);
    return !quit_;
}

float SdlBackend::FrameSeconds() {
    const Uint64 now = SDL_GetPerformanceCounter();
    // Taking the paused ticks also resets them, so each pause is subtracted once. With 5 s since
    // the last call and 4.98 s of it paused, the result is 0.02 s. The minimum keeps the unsigned
    // subtraction below from wrapping.
    const Uint64 paused = std::min(pausedTicks_.exchange(0), now - lastFrame_);
    const Uint64 ticks = now - lastFrame_ - paused;
    lastFrame_ = now;
    return static_cast<float>(static_cast<double>(ticks) / static_cast<double>(SDL_GetPerformanceFrequency()));
}

bool SdlBackend::InBackground() const {
    return background_.load();
}

bool SdlBackend::QuitRequested() const {
    return quit_;
}

} // namespace engine::platform
