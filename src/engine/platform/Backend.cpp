#include "engine/platform/Backend.h"

#include "engine/audio/Sounds.h"
#include "engine/platform/DeviceModel.h"
#include "engine/platform/SanitizerSupport.h"
#include "engine/platform/SdlAudio.h"
#include "engine/platform/SdlHaptics.h"
#include "engine/platform/SdlKeys.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/World.h"
#include "engine/store/DataFolder.h"

#include <SDL.h>

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>

namespace engine::platform {

namespace {
class Device;

std::string SdlError(const char* what) {
    return std::string(what) + ": " + SDL_GetError();
}
} // namespace

struct Backend::Impl {
    BackendOptions options;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool gles = false;
    bool videoStarted = false;
    std::unique_ptr<GlRenderer> renderer;
    std::shared_ptr<Device> device;
    std::shared_ptr<Haptics> haptics;
    std::shared_ptr<AudioDevice> audio;
    std::string deviceModel;
    World* world = nullptr;

    int drawableWidth = 0, drawableHeight = 0;
    int windowWidth = 1, windowHeight = 1;
    bool quit = false;
    bool inputEnabled = true;
    bool glErrorLogged = false;
    // A lock the system refused (the window had no focus yet): asked again when focus arrives.
    bool lockWanted = false;
    bool lockRefusalLogged = false;
    std::int64_t framesRendered = 0;
    std::map<SDL_FingerID, int> fingers;

    // Written by the event watch, which runs on the thread that posts the event (another one on phones).
    std::atomic<bool> background{false};
    std::atomic<bool> cameBack{false};
    std::mutex watchMutex;
    std::function<void()> onBackground;
    std::atomic<Uint64> backgroundStart{0};
    std::atomic<Uint64> pausedTicks{0};
    Uint64 lastFrame = 0;

    ~Impl();
    bool Open(std::string* error);
    bool MakeContext(std::string* error);
    void UpdateDrawable();
    void Drain(World& world);
    void Handle(const SDL_Event& e, World& world);
    Vector2 MousePixels(int x, int y) const;
    void ReleaseEverything(World& world);
    void FrameInput(Input& input);
    void ApplyLock(bool lock);
    void CheckContext(World& world);
    static int SDLCALL Watch(void* self, SDL_Event* e);
};

namespace {

/// The render device of a backend; reads as not ready once the backend is gone or in the background.
class Device final : public RenderDevice {
public:
    explicit Device(Backend::Impl* impl) : impl_(impl) {}
    void Forget() { impl_ = nullptr; }

    bool Ready() const override {
        return impl_ && !impl_->background.load() && impl_->renderer && impl_->renderer->HasContext();
    }
    void RenderCameras(World& world) override {
        // The drawable can change size between the event pump and drawing (a rotation): read it again here.
        impl_->UpdateDrawable();
        world.Platform().screenWidth = impl_->drawableWidth;
        world.Platform().screenHeight = impl_->drawableHeight;
        impl_->renderer->RenderCameras(world, impl_->drawableWidth, impl_->drawableHeight);
    }
    void RenderOverlay(World& world, const std::vector<ScreenLine>& lines) override {
        impl_->renderer->RenderOverlay(world, lines, impl_->drawableWidth, impl_->drawableHeight);
        ++impl_->framesRendered;
        const unsigned e = impl_->renderer->LastFrameStats().glError;
        if (e != 0 && !impl_->glErrorLogged) {
            impl_->glErrorLogged = true;
            world.GetLog().Error("OpenGL error " + std::to_string(e) + " while drawing (reported once)");
        }
    }
    bool ReadPixels(int* width, int* height, std::vector<std::uint8_t>* rgba, std::string* error) override {
        *width = impl_->drawableWidth;
        *height = impl_->drawableHeight;
        return impl_->renderer->ReadPixels(*width, *height, rgba, error);
    }
    void Present() override {
        SDL_GL_SwapWindow(impl_->window);
        // A pbuffer's swap does nothing, so the driver never sees a frame end and keeps every frame's buffers
        // (about 1 MB a frame at phone size); waiting for the frame lets it release them.
        if (impl_->options.kind == BackendKind::Offscreen)
            impl_->renderer->Finish();
    }

private:
    Backend::Impl* impl_;
};

} // namespace

Backend::Impl::~Impl() {
    if (device)
        device->Forget();
    if (videoStarted)
        SDL_DelEventWatch(&Impl::Watch, this);
    if (renderer && context) {
        SDL_GL_MakeCurrent(window, context);
        renderer.reset();
    }
    if (context)
        SDL_GL_DeleteContext(context);
    if (window)
        SDL_DestroyWindow(window);
    if (videoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int SDLCALL Backend::Impl::Watch(void* self, SDL_Event* e) {
    auto* impl = static_cast<Impl*>(self);
    switch (e->type) {
    case SDL_APP_WILLENTERBACKGROUND:
        if (!impl->background.exchange(true)) {
            impl->backgroundStart = SDL_GetPerformanceCounter();
            std::function<void()> handler;
            {
                std::lock_guard lock(impl->watchMutex);
                handler = impl->onBackground;
            }
            if (handler)
                handler();
        }
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        if (impl->background.exchange(false)) {
            impl->pausedTicks += SDL_GetPerformanceCounter() - impl->backgroundStart;
            impl->cameBack = true;
        }
        break;
    default:
        break;
    }
    return 1;
}

bool Backend::Impl::MakeContext(std::string* error) {
    auto attempt = [&](bool es) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, es ? 0 : SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
        context = SDL_GL_CreateContext(window);
        if (context)
            gles = es;
        return context != nullptr;
    };
    if (!attempt(gles)) {
        const std::string first = SdlError(gles ? "OpenGL ES 3.0 context" : "OpenGL 3.3 core context");
        // Drivers offer one of the two; try the other before giving up.
        if (!attempt(!gles)) {
            *error = first + "; " + SdlError(gles ? "OpenGL 3.3 core context" : "OpenGL ES 3.0 context");
            return false;
        }
    }
    if (SDL_GL_MakeCurrent(window, context) != 0) {
        *error = SdlError("making the GL context current");
        return false;
    }
    return true;
}

bool Backend::Impl::Open(std::string* error) {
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
    videoStarted = true;
    SDL_AddEventWatch(&Impl::Watch, this);

    int w = std::max(1, options.width), h = std::max(1, options.height);
    SDL_Rect usable;
    if (options.kind == BackendKind::Window && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
        // Keep the portrait shape on displays shorter than the window.
        const double fit = std::min({1.0, usable.h * 0.92 / h, usable.w * 0.92 / w});
        w = std::max(1, static_cast<int>(w * fit));
        h = std::max(1, static_cast<int>(h * fit));
    }
#if defined(__ANDROID__) || (defined(__APPLE__) && TARGET_OS_IPHONE)
    gles = true;
#else
    gles = options.gles;
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window) {
        *error = SdlError("SDL window");
        return false;
    }
    if (!MakeContext(error))
        return false;
    // Fails harmlessly under Xvfb and the offscreen driver.
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    renderer = GlRenderer::Create(&SDL_GL_GetProcAddress, gles, error);
    if (!renderer)
        return false;
    device = std::make_shared<Device>(this);

    const char* overrideModel = std::getenv("CARGORUN_DEVICE_MODEL");
    deviceModel = !options.deviceModel.empty()                ? options.deviceModel
                  : overrideModel && overrideModel[0] != '\0' ? std::string(overrideModel)
                                                              : PlatformDeviceModel();
    UpdateDrawable();
    lastFrame = SDL_GetPerformanceCounter();
    return true;
}

void Backend::Impl::UpdateDrawable() {
    SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    windowWidth = std::max(windowWidth, 1);
    windowHeight = std::max(windowHeight, 1);
}

Vector2 Backend::Impl::MousePixels(int x, int y) const {
    // Events come in window points from the top-left; the engine works in drawable pixels from the bottom-left.
    const float sx = static_cast<float>(drawableWidth) / static_cast<float>(windowWidth);
    const float sy = static_cast<float>(drawableHeight) / static_cast<float>(windowHeight);
    return {static_cast<float>(x) * sx, static_cast<float>(drawableHeight) - static_cast<float>(y) * sy};
}

void Backend::Impl::ReleaseEverything(World& w) {
    // A window that loses focus gets no key or button releases: let go of everything held, end every touch.
    Input& input = w.GetInput();
    for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k)
        if (input.GetKey(static_cast<KeyCode>(k)))
            input.PushKey(static_cast<KeyCode>(k), false);
    for (const auto& [id, finger] : fingers)
        input.PushTouch(finger, TouchPhase::Canceled, input.PointerPosition());
    fingers.clear();
}

void Backend::Impl::Handle(const SDL_Event& e, World& w) {
    Input& input = w.GetInput();
    const bool isInput = (e.type >= SDL_KEYDOWN && e.type < SDL_CLIPBOARDUPDATE) ||
                         (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST);
    if (isInput && !inputEnabled)
        return;
    switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
        quit = true;
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            UpdateDrawable();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            quit = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            ReleaseEverything(w);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (lockWanted && inputEnabled && !SDL_GetRelativeMouseMode())
                ApplyLock(true);
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (e.key.repeat == 0)
            if (const KeyCode k = KeyFromSdl(e.key.keysym.sym); k != KeyCode::None)
                input.PushKey(k, e.type == SDL_KEYDOWN);
        break;
    case SDL_MOUSEMOTION: {
        // Phones send every tap as a finger and as a mouse: take the finger.
        if (e.motion.which == SDL_TOUCH_MOUSEID)
            break;
        input.PushMouseMove(MousePixels(e.motion.x, e.motion.y));
        const float sx = static_cast<float>(drawableWidth) / static_cast<float>(windowWidth);
        const float sy = static_cast<float>(drawableHeight) / static_cast<float>(windowHeight);
        input.PushMouseDelta({static_cast<float>(e.motion.xrel) * sx, -static_cast<float>(e.motion.yrel) * sy});
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID)
            break;
        const int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                           : e.button.button == SDL_BUTTON_RIGHT  ? 1
                           : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                  : -1;
        if (button < 0)
            break;
        input.PushMouseMove(MousePixels(e.button.x, e.button.y));
        input.PushMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
        break;
    }
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID)
            break;
        InputEvent scroll;
        scroll.type = InputEvent::Type::Scroll;
        const float y = e.wheel.preciseY;
        scroll.value = {e.wheel.preciseX, e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -y : y};
        input.Push(scroll);
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const Vector2 pixels{e.tfinger.x * static_cast<float>(drawableWidth),
                             (1.0f - e.tfinger.y) * static_cast<float>(drawableHeight)};
        auto it = fingers.find(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN && it == fingers.end()) {
            // Finger ids are small and reused, as on phones: the lowest one not in use.
            int id = 0;
            while (std::any_of(fingers.begin(), fingers.end(), [id](const auto& f) { return f.second == id; }))
                ++id;
            it = fingers.emplace(e.tfinger.fingerId, id).first;
            input.PushTouch(it->second, TouchPhase::Began, pixels);
            break;
        }
        if (it == fingers.end())
            break;
        if (e.type == SDL_FINGERUP) {
            input.PushTouch(it->second, TouchPhase::Ended, pixels);
            fingers.erase(it);
        } else {
            input.PushTouch(it->second, TouchPhase::Moved, pixels);
        }
        break;
    }
    default:
        break;
    }
}

void Backend::Impl::CheckContext(World& w) {
    if (!cameBack.exchange(false) || !context)
        return;
    // A phone may have dropped the context while in the background; make a new one if the old one is gone.
    if (SDL_GL_MakeCurrent(window, context) == 0)
        return;
    renderer->AbandonContext();
    SDL_GL_DeleteContext(context);
    context = nullptr;
    std::string error;
    if (!MakeContext(&error) || !renderer->RestoreContext(&SDL_GL_GetProcAddress, &error))
        w.GetLog().Error("cannot restore the GL context: " + error);
}

void Backend::Impl::Drain(World& w) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        Handle(e, w);
    CheckContext(w);
    UpdateDrawable();
    w.Platform().screenWidth = drawableWidth;
    w.Platform().screenHeight = drawableHeight;
}

void Backend::Impl::FrameInput(Input& input) {
    if (!inputEnabled)
        return;
    bool lock = false;
    if (input.TakePointerLockRequest(lock))
        ApplyLock(lock);
    // The system can drop the lock on its own (focus loss, Escape in a browser): report what is, every frame.
    input.PushPointerLockState(SDL_GetRelativeMouseMode() == SDL_TRUE);
}

void Backend::Impl::ApplyLock(bool lock) {
    lockWanted = lock;
    if (SDL_SetRelativeMouseMode(lock ? SDL_TRUE : SDL_FALSE) == 0 || !lock)
        return;
    if (world && !lockRefusalLogged)
        world->GetLog().Warning(std::string("pointer lock refused for now, asked again on focus: ") + SDL_GetError());
    lockRefusalLogged = true;
}

Backend::Backend() : impl_(std::make_shared<Impl>()) {}

Backend::~Backend() {
    // The world may already be gone: touch nothing of it. Its device reads as not ready from now on, and its input
    // source does nothing.
    if (impl_->haptics && &GetHaptics() == impl_->haptics.get())
        SetHaptics(nullptr);
    if (impl_->audio && &GetAudio() == impl_->audio.get())
        SetAudio(nullptr);
}

std::unique_ptr<Backend> Backend::Create(BackendKind kind, int width, int height, std::string* error) {
    BackendOptions options;
    options.kind = kind;
    options.width = width;
    options.height = height;
    return Create(options, error);
}

std::unique_ptr<Backend> Backend::Create(const BackendOptions& options, std::string* error) {
    std::unique_ptr<Backend> b(new Backend());
    b->impl_->options = options;
    std::string message;
    if (!b->impl_->Open(&message)) {
        if (error)
            *error = message;
        return nullptr;
    }
    KeepGlDriversLoaded();
    return b;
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
    const bool real = driver && std::string(driver) != "offscreen" && std::string(driver) != "dummy";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return real;
#endif
}

void Backend::Attach(World& world) {
    impl_->world = &world;
    world.GetSystem<RenderSystem>().SetDevice(impl_->device);
    std::weak_ptr<Impl> weak = impl_;
    World* w = &world;
    world.SetInputSource([weak, w](Input& input) {
        if (auto impl = weak.lock()) {
            impl->Drain(*w);
            impl->FrameInput(input);
        }
    });
    if (!impl_->haptics) {
        impl_->haptics = CreateSdlHaptics();
        SetHaptics(impl_->haptics);
    }
    // Offscreen runs stay silent on the recording device, like every headless run.
    if (!impl_->audio && impl_->options.kind == BackendKind::Window) {
        std::string error;
        impl_->audio = CreateSdlAudio(&error);
        if (impl_->audio) {
            SetAudio(impl_->audio);
            Sounds::Prepare();
        } else {
            world.GetLog().Warning("no audio output, playing silently: " + error);
        }
    }
    PlatformInfo& info = world.Platform();
    impl_->UpdateDrawable();
    info.screenWidth = impl_->drawableWidth;
    info.screenHeight = impl_->drawableHeight;
    info.deviceModel = impl_->deviceModel;
    info.hasDisplay = impl_->options.kind == BackendKind::Window;
    float ddpi = 0.0f;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(impl_->window), &ddpi, nullptr, nullptr) == 0 && ddpi > 0.0f)
        info.dpi = ddpi;
    if (info.dataFolder.empty())
        info.dataFolder = DefaultDataFolder();
    // The background is the natural pause for the store's housekeeping, and may be the last moment before the
    // system ends the process: values held after a failed write get one more, longer try.
    std::weak_ptr<KeyValueStore> store = world.StorePtr();
    SetOnBackground([store] {
        if (auto s = store.lock()) {
            s->Flush();
            s->Checkpoint();
        }
    });
}

void Backend::Detach(World& world) {
    if (impl_->world != &world)
        return;
    if (auto* rs = world.FindSystem<RenderSystem>(); rs && rs->Device() == impl_->device.get())
        rs->SetDevice(nullptr);
    world.SetInputSource(nullptr);
    SetOnBackground(nullptr);
    if (impl_->haptics && &GetHaptics() == impl_->haptics.get())
        SetHaptics(nullptr);
    impl_->haptics.reset();
    if (impl_->audio && &GetAudio() == impl_->audio.get())
        SetAudio(nullptr);
    impl_->audio.reset();
    impl_->world = nullptr;
}

bool Backend::PumpEvents(World& world) {
    impl_->Drain(world);
    while (impl_->background.load() && !impl_->quit) {
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, 100))
            impl_->Handle(e, world);
    }
    if (!impl_->quit)
        impl_->Drain(world);
    return !impl_->quit;
}

float Backend::FrameSeconds() {
    const Uint64 now = SDL_GetPerformanceCounter();
    const Uint64 paused = std::min(impl_->pausedTicks.exchange(0), now - impl_->lastFrame);
    const Uint64 ticks = now - impl_->lastFrame - paused;
    impl_->lastFrame = now;
    return static_cast<float>(static_cast<double>(ticks) / static_cast<double>(SDL_GetPerformanceFrequency()));
}

bool Backend::InBackground() const {
    return impl_->background.load();
}

bool Backend::QuitRequested() const {
    return impl_->quit;
}

int Backend::DrawableWidth() const {
    return impl_->drawableWidth;
}

int Backend::DrawableHeight() const {
    return impl_->drawableHeight;
}

const std::string& Backend::DeviceModel() const {
    return impl_->deviceModel;
}

std::string Backend::RendererDescription() const {
    return impl_->renderer ? impl_->renderer->Description() : std::string();
}

bool Backend::UsesGles() const {
    return impl_->gles;
}

std::int64_t Backend::FramesRendered() const {
    return impl_->framesRendered;
}

void Backend::SetInputEnabled(bool enabled) {
    impl_->inputEnabled = enabled;
}

void Backend::SetOnBackground(std::function<void()> handler) {
    std::lock_guard lock(impl_->watchMutex);
    impl_->onBackground = std::move(handler);
}

void Backend::FinishFrames() {
    if (impl_->renderer)
        impl_->renderer->Finish();
}

bool Backend::RecreateContext(std::string* error) {
    std::string message;
    impl_->renderer->AbandonContext();
    SDL_GL_DeleteContext(impl_->context);
    impl_->context = nullptr;
    if (!impl_->MakeContext(&message) || !impl_->renderer->RestoreContext(&SDL_GL_GetProcAddress, &message)) {
        if (error)
            *error = message;
        return false;
    }
    return true;
}

} // namespace engine::platform
