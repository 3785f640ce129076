// The browser's platform layer, on emscripten's html5 API: the page's canvas with a WebGL 2 context, its touch,
// mouse and key events, and the page's visibility as the application's background. Same interface as the SDL one.

#include "engine/audio/Sounds.h"
#include "engine/haptics/Haptics.h"
#include "engine/platform/Backend.h"
#include "engine/platform/WebAudio.h"
#include "engine/platform/WebStore.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/World.h"
#include "engine/store/DataFolder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <map>

namespace engine::platform {

namespace {
constexpr const char* kCanvas = "#canvas";
class Device;

// clang-format off
// Patterns in milliseconds for navigator.vibrate; phones without a vibrator ignore them.
EM_JS(void, cargorun_vibrate, (int ms), {
    if (typeof navigator !== "undefined" && navigator.vibrate)
        navigator.vibrate(ms);
});

EM_JS(char*, cargorun_user_agent, (), {
    const text = (typeof navigator !== "undefined" && navigator.userAgent) ? navigator.userAgent : "browser";
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

// Mouse events are taken from the whole window (a drag may leave the canvas): they are placed by the canvas's box.
EM_JS(void, cargorun_canvas_origin, (double* left, double* top), {
    const canvas = document.querySelector("#canvas");
    const box = canvas ? canvas.getBoundingClientRect() : {left: 0, top: 0};
    HEAPF64[left >> 3] = box.left;
    HEAPF64[top >> 3] = box.top;
});
// clang-format on

class WebHaptics final : public Haptics {
public:
    void PlayPattern(HapticType type) override {
        static constexpr int kMilliseconds[] = {8, 20, 30, 40, 10, 20, 35, 15, 12, 0};
        const int ms = kMilliseconds[static_cast<int>(type)];
        if (ms > 0)
            cargorun_vibrate(ms);
    }
    void StartContinuous(float intensity, float, float durationSeconds, HapticType) override {
        if (intensity > 0.0f)
            cargorun_vibrate(static_cast<int>(std::clamp(durationSeconds, 0.0f, 10.0f) * 1000.0f));
    }
    void StopContinuous() override { cargorun_vibrate(0); }
};

KeyCode KeyFromCode(const char* code) {
    const std::string c(code);
    if (c.size() == 4 && c.compare(0, 3, "Key") == 0 && c[3] >= 'A' && c[3] <= 'Z')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c[3] - 'A'));
    if (c.size() == 6 && c.compare(0, 5, "Digit") == 0 && c[5] >= '0' && c[5] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (c[5] - '0'));
    if (c.size() >= 2 && c.size() <= 3 && c[0] == 'F') {
        const int n = std::atoi(c.c_str() + 1);
        if (n >= 1 && n <= 12)
            return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (n - 1));
    }
    static const std::map<std::string, KeyCode> named = {
        {"Space", KeyCode::Space},
        {"Escape", KeyCode::Escape},
        {"Enter", KeyCode::Return},
        {"NumpadEnter", KeyCode::Return},
        {"Tab", KeyCode::Tab},
        {"Backspace", KeyCode::Backspace},
        {"Delete", KeyCode::Delete},
        {"ShiftLeft", KeyCode::LeftShift},
        {"ShiftRight", KeyCode::RightShift},
        {"ControlLeft", KeyCode::LeftControl},
        {"ControlRight", KeyCode::RightControl},
        {"AltLeft", KeyCode::LeftAlt},
        {"AltRight", KeyCode::RightAlt},
        {"ArrowUp", KeyCode::UpArrow},
        {"ArrowDown", KeyCode::DownArrow},
        {"ArrowLeft", KeyCode::LeftArrow},
        {"ArrowRight", KeyCode::RightArrow},
        {"Minus", KeyCode::Minus},
        {"Equal", KeyCode::Equals},
        {"Comma", KeyCode::Comma},
        {"Period", KeyCode::Period},
    };
    const auto it = named.find(c);
    return it == named.end() ? KeyCode::None : it->second;
}

} // namespace

struct Backend::Impl {
    BackendOptions options;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    std::unique_ptr<GlRenderer> renderer;
    std::shared_ptr<Device> device;
    std::shared_ptr<Haptics> haptics;
    std::shared_ptr<WebAudio> audio;
    std::string deviceModel;
    World* world = nullptr;

    int drawableWidth = 1, drawableHeight = 1;
    double cssWidth = 1, cssHeight = 1;
    double cssLeft = 0, cssTop = 0;
    bool inputEnabled = true;
    bool background = false;
    bool contextLost = false;
    bool glErrorLogged = false;
    std::int64_t framesRendered = 0;
    // Browser touch identifiers mapped to small finger ids, as phones report them.
    std::map<long, int> fingers;
    std::function<void()> onBackground;
    double lastFrameMs = 0, pausedMs = 0, backgroundStartMs = 0;

    ~Impl();
    bool Open(std::string* error);
    bool MakeContext(std::string* error);
    void UpdateDrawable();
    Vector2 CssToPixels(double x, double y) const;
    void ReleaseEverything();
    void EnterBackground();
    void LeaveBackground();
    void FrameInput(Input& input);

    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* self);
    static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* self);
    static EM_BOOL OnWheel(int type, const EmscriptenWheelEvent* e, void* self);
    static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* self);
    static EM_BOOL OnVisibility(int type, const EmscriptenVisibilityChangeEvent* e, void* self);
    static EM_BOOL OnBlur(int type, const EmscriptenFocusEvent* e, void* self);
    static EM_BOOL OnContextLost(int type, const void* reserved, void* self);
    static EM_BOOL OnContextRestored(int type, const void* reserved, void* self);
};

namespace {

/// The render device of a backend; reads as not ready once the backend is gone, hidden or without a context.
class Device final : public RenderDevice {
public:
    explicit Device(Backend::Impl* impl) : impl_(impl) {}
    void Forget() { impl_ = nullptr; }

    bool Ready() const override {
        return impl_ && !impl_->background && !impl_->contextLost && impl_->renderer && impl_->renderer->HasContext();
    }
    void RenderCameras(World& world) override {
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
            world.GetLog().Error("WebGL error " + std::to_string(e) + " while drawing (reported once)");
        }
    }
    bool ReadPixels(int* width, int* height, std::vector<std::uint8_t>* rgba, std::string* error) override {
        *width = impl_->drawableWidth;
        *height = impl_->drawableHeight;
        return impl_->renderer->ReadPixels(*width, *height, rgba, error);
    }
    // The browser presents the canvas when the animation frame returns.
    void Present() override {}

private:
    Backend::Impl* impl_;
};

} // namespace

Backend::Impl::~Impl() {
    if (device)
        device->Forget();
    emscripten_set_touchstart_callback(kCanvas, nullptr, true, nullptr);
    emscripten_set_touchmove_callback(kCanvas, nullptr, true, nullptr);
    emscripten_set_touchend_callback(kCanvas, nullptr, true, nullptr);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, true, nullptr);
    emscripten_set_mousedown_callback(kCanvas, nullptr, true, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    emscripten_set_wheel_callback(kCanvas, nullptr, true, nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, true, nullptr);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    emscripten_set_webglcontextlost_callback(kCanvas, nullptr, true, nullptr);
    emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, true, nullptr);
    if (renderer && context) {
        emscripten_webgl_make_context_current(context);
        renderer.reset();
    }
    if (context)
        emscripten_webgl_destroy_context(context);
}

bool Backend::Impl::MakeContext(std::string* error) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.alpha = EM_FALSE;
    // WebGL 1 lacks what the renderer's ES 3.0 shaders need: no fallback.
    attributes.failIfMajorPerformanceCaveat = EM_FALSE;
    context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (context <= 0) {
        context = 0;
        *error = "WebGL 2 is not available in this browser";
        return false;
    }
    if (emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
        *error = "cannot make the WebGL 2 context current";
        return false;
    }
    return true;
}

bool Backend::Impl::Open(std::string* error) {
    if (!MakeContext(error))
        return false;
    renderer = GlRenderer::Create(&emscripten_webgl_get_proc_address, true, error);
    if (!renderer)
        return false;
    device = std::make_shared<Device>(this);
    const char* overrideModel = std::getenv("CARGORUN_DEVICE_MODEL");
    if (!options.deviceModel.empty()) {
        deviceModel = options.deviceModel;
    } else if (overrideModel && overrideModel[0] != '\0') {
        deviceModel = overrideModel;
    } else {
        char* agent = cargorun_user_agent();
        deviceModel = agent;
        std::free(agent);
    }

    emscripten_set_touchstart_callback(kCanvas, this, true, &Impl::OnTouch);
    emscripten_set_touchmove_callback(kCanvas, this, true, &Impl::OnTouch);
    emscripten_set_touchend_callback(kCanvas, this, true, &Impl::OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, true, &Impl::OnTouch);
    emscripten_set_mousedown_callback(kCanvas, this, true, &Impl::OnMouse);
    // Releases and drags outside the canvas still belong to a press that began on it.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &Impl::OnMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &Impl::OnMouse);
    emscripten_set_wheel_callback(kCanvas, this, true, &Impl::OnWheel);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &Impl::OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &Impl::OnKey);
    emscripten_set_visibilitychange_callback(this, true, &Impl::OnVisibility);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &Impl::OnBlur);
    emscripten_set_webglcontextlost_callback(kCanvas, this, true, &Impl::OnContextLost);
    emscripten_set_webglcontextrestored_callback(kCanvas, this, true, &Impl::OnContextRestored);

    EmscriptenVisibilityChangeEvent visibility;
    background = emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS && visibility.hidden;
    if (background)
        backgroundStartMs = emscripten_get_now();
    UpdateDrawable();
    lastFrameMs = emscripten_get_now();
    return true;
}

void Backend::Impl::UpdateDrawable() {
    // The canvas fills the page in CSS pixels; its drawing buffer follows at the device pixel ratio, so a phone
    // draws at its real resolution.
    double w = 0, h = 0;
    if (emscripten_get_element_css_size(kCanvas, &w, &h) != EMSCRIPTEN_RESULT_SUCCESS || w < 1 || h < 1)
        w = options.width, h = options.height;
    const double ratio = std::max(1.0, emscripten_get_device_pixel_ratio());
    cssWidth = w;
    cssHeight = h;
    cargorun_canvas_origin(&cssLeft, &cssTop);
    const int pw = std::max(1, static_cast<int>(w * ratio + 0.5));
    const int ph = std::max(1, static_cast<int>(h * ratio + 0.5));
    if (pw != drawableWidth || ph != drawableHeight) {
        emscripten_set_canvas_element_size(kCanvas, pw, ph);
        drawableWidth = pw;
        drawableHeight = ph;
    }
}

Vector2 Backend::Impl::CssToPixels(double x, double y) const {
    // Events come in CSS pixels from the canvas's top-left; the engine works in drawable pixels from the bottom-left.
    const double sx = drawableWidth / cssWidth, sy = drawableHeight / cssHeight;
    return {static_cast<float>(x * sx), static_cast<float>(drawableHeight - y * sy)};
}

void Backend::Impl::ReleaseEverything() {
    if (!world)
        return;
    Input& input = world->GetInput();
    for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k)
        if (input.GetKey(static_cast<KeyCode>(k)))
            input.PushKey(static_cast<KeyCode>(k), false);
    for (const auto& [id, finger] : fingers)
        input.PushTouch(finger, TouchPhase::Canceled, input.PointerPosition());
    fingers.clear();
}

void Backend::Impl::EnterBackground() {
    if (background)
        return;
    background = true;
    backgroundStartMs = emscripten_get_now();
    ReleaseEverything();
    if (audio)
        audio->SetHidden(true);
    if (onBackground)
        onBackground();
}

void Backend::Impl::LeaveBackground() {
    if (!background)
        return;
    background = false;
    pausedMs += emscripten_get_now() - backgroundStartMs;
    if (audio)
        audio->SetHidden(false);
}

EM_BOOL Backend::Impl::OnTouch(int type, const EmscriptenTouchEvent* e, void* self) {
    auto* impl = static_cast<Impl*>(self);
    if (!impl->world || !impl->inputEnabled)
        return EM_TRUE;
    Input& input = impl->world->GetInput();
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged)
            continue;
        const Vector2 pixels = impl->CssToPixels(t.targetX, t.targetY);
        auto it = impl->fingers.find(t.identifier);
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            if (it != impl->fingers.end())
                continue;
            int id = 0;
            while (
                std::any_of(impl->fingers.begin(), impl->fingers.end(), [id](const auto& f) { return f.second == id; }))
                ++id;
            impl->fingers.emplace(t.identifier, id);
            input.PushTouch(id, TouchPhase::Began, pixels);
            continue;
        }
        if (it == impl->fingers.end())
            continue;
        if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
            input.PushTouch(it->second, TouchPhase::Moved, pixels);
        } else {
            input.PushTouch(it->second, type == EMSCRIPTEN_EVENT_TOUCHEND ? TouchPhase::Ended : TouchPhase::Canceled,
                            pixels);
            impl->fingers.erase(it);
        }
    }
    // Handled here: the browser then neither scrolls nor sends the same tap again as mouse events.
    return EM_TRUE;
}

EM_BOOL Backend::Impl::OnMouse(int type, const EmscriptenMouseEvent* e, void* self) {
    auto* impl = static_cast<Impl*>(self);
    if (!impl->world || !impl->inputEnabled)
        return EM_FALSE;
    Input& input = impl->world->GetInput();
    input.PushMouseMove(impl->CssToPixels(static_cast<double>(e->clientX) - impl->cssLeft,
                                          static_cast<double>(e->clientY) - impl->cssTop));
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        const double sx = impl->drawableWidth / impl->cssWidth, sy = impl->drawableHeight / impl->cssHeight;
        input.PushMouseDelta({static_cast<float>(e->movementX * sx), static_cast<float>(-e->movementY * sy)});
        return EM_FALSE;
    }
    // The browser numbers left, middle, right; the engine left, right, middle.
    const int button = e->button == 0 ? 0 : e->button == 2 ? 1 : e->button == 1 ? 2 : -1;
    if (button >= 0)
        input.PushMouseButton(button, type == EMSCRIPTEN_EVENT_MOUSEDOWN);
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EM_TRUE : EM_FALSE;
}

EM_BOOL Backend::Impl::OnWheel(int, const EmscriptenWheelEvent* e, void* self) {
    auto* impl = static_cast<Impl*>(self);
    if (!impl->world || !impl->inputEnabled)
        return EM_TRUE;
    // Lines of scrolling, as SDL reports them; pixel deltas come in about 100 a notch.
    const double scale = e->deltaMode == DOM_DELTA_PIXEL ? 0.01 : e->deltaMode == DOM_DELTA_LINE ? 1.0 / 3.0 : 1.0;
    InputEvent scroll;
    scroll.type = InputEvent::Type::Scroll;
    scroll.value = {static_cast<float>(e->deltaX * scale), static_cast<float>(-e->deltaY * scale)};
    impl->world->GetInput().Push(scroll);
    return EM_TRUE;
}

EM_BOOL Backend::Impl::OnKey(int type, const EmscriptenKeyboardEvent* e, void* self) {
    auto* impl = static_cast<Impl*>(self);
    if (!impl->world || !impl->inputEnabled || e->repeat)
        return EM_FALSE;
    const KeyCode k = KeyFromCode(e->code);
    if (k == KeyCode::None)
        return EM_FALSE;
    impl->world->GetInput().PushKey(k, type == EMSCRIPTEN_EVENT_KEYDOWN);
    // The page must keep its own keys (reload, developer tools); only the game's keys are taken.
    return k == KeyCode::Space || k == KeyCode::Tab || k == KeyCode::Backspace ||
           (k >= KeyCode::UpArrow && k <= KeyCode::RightArrow);
}

EM_BOOL Backend::Impl::OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
    auto* impl = static_cast<Impl*>(self);
    if (e->hidden)
        impl->EnterBackground();
    else
        impl->LeaveBackground();
    return EM_FALSE;
}

EM_BOOL Backend::Impl::OnBlur(int, const EmscriptenFocusEvent*, void* self) {
    static_cast<Impl*>(self)->ReleaseEverything();
    return EM_FALSE;
}

EM_BOOL Backend::Impl::OnContextLost(int, const void*, void* self) {
    auto* impl = static_cast<Impl*>(self);
    impl->contextLost = true;
    if (impl->renderer)
        impl->renderer->AbandonContext();
    // Handled: the browser may then restore the context.
    return EM_TRUE;
}

EM_BOOL Backend::Impl::OnContextRestored(int, const void*, void* self) {
    auto* impl = static_cast<Impl*>(self);
    emscripten_webgl_make_context_current(impl->context);
    std::string error;
    if (impl->renderer && impl->renderer->RestoreContext(&emscripten_webgl_get_proc_address, &error))
        impl->contextLost = false;
    else if (impl->world)
        impl->world->GetLog().Error("cannot restore the WebGL context: " + error);
    return EM_TRUE;
}

void Backend::Impl::FrameInput(Input& input) {
    if (!inputEnabled)
        return;
    bool lock = false;
    if (input.TakePointerLockRequest(lock)) {
        // Browsers grant a lock only inside a user's event: a refused request is retried at the next press.
        if (lock)
            emscripten_request_pointerlock(kCanvas, EM_TRUE);
        else
            emscripten_exit_pointerlock();
    }
    EmscriptenPointerlockChangeEvent status;
    const bool locked = emscripten_get_pointerlock_status(&status) == EMSCRIPTEN_RESULT_SUCCESS && status.isActive;
    input.PushPointerLockState(locked);
}

Backend::Backend() : impl_(std::make_shared<Impl>()) {}

Backend::~Backend() {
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
    return b;
}

bool Backend::HasDisplay() {
    return true;
}

void Backend::Attach(World& world) {
    impl_->world = &world;
    world.GetSystem<RenderSystem>().SetDevice(impl_->device);
    std::weak_ptr<Impl> weak = impl_;
    World* w = &world;
    world.SetInputSource([weak, w](Input& input) {
        if (auto impl = weak.lock()) {
            impl->UpdateDrawable();
            w->Platform().screenWidth = impl->drawableWidth;
            w->Platform().screenHeight = impl->drawableHeight;
            impl->FrameInput(input);
        }
    });
    if (!impl_->haptics) {
        impl_->haptics = std::make_shared<WebHaptics>();
        SetHaptics(impl_->haptics);
    }
    if (!impl_->audio) {
        impl_->audio = CreateWebAudio();
        if (impl_->audio) {
            SetAudio(impl_->audio);
            Sounds::Prepare();
            impl_->audio->SetHidden(impl_->background);
        } else {
            world.GetLog().Warning("no Web Audio in this browser, playing silently");
        }
    }
    PlatformInfo& info = world.Platform();
    impl_->UpdateDrawable();
    info.screenWidth = impl_->drawableWidth;
    info.screenHeight = impl_->drawableHeight;
    info.deviceModel = impl_->deviceModel;
    info.hasDisplay = true;
    // CSS pixels are 1/96 inch.
    info.dpi = static_cast<float>(96.0 * std::max(1.0, emscripten_get_device_pixel_ratio()));
    if (info.dataFolder.empty())
        info.dataFolder = DefaultDataFolder();
    // A write is durable only once the page's IndexedDB copy has it: every committed write is synced out.
    if (world.StorePtr())
        world.SetStore(std::make_shared<WebStore>(world.StorePtr()));
    std::weak_ptr<KeyValueStore> store = world.StorePtr();
    SetOnBackground([store] {
        if (auto s = store.lock()) {
            s->Flush();
            s->Checkpoint();
        }
        WebStore::SyncToPage();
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

bool Backend::PumpEvents(World&) {
    // The browser delivers events between animation frames, straight into the world's input.
    return true;
}

float Backend::FrameSeconds() {
    const double now = emscripten_get_now();
    const double paused = std::min(impl_->pausedMs, now - impl_->lastFrameMs);
    const double ms = now - impl_->lastFrameMs - paused;
    impl_->pausedMs = 0;
    impl_->lastFrameMs = now;
    return static_cast<float>(ms / 1000.0);
}

bool Backend::InBackground() const {
    return impl_->background;
}

bool Backend::QuitRequested() const {
    return false;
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
    return true;
}

std::int64_t Backend::FramesRendered() const {
    return impl_->framesRendered;
}

void Backend::SetInputEnabled(bool enabled) {
    impl_->inputEnabled = enabled;
}

void Backend::SetOnBackground(std::function<void()> handler) {
    impl_->onBackground = std::move(handler);
}

void Backend::FinishFrames() {
    if (impl_->renderer)
        impl_->renderer->Finish();
}

bool Backend::RecreateContext(std::string* error) {
    std::string message;
    impl_->renderer->AbandonContext();
    emscripten_webgl_destroy_context(impl_->context);
    impl_->context = 0;
    if (!impl_->MakeContext(&message) ||
        !impl_->renderer->RestoreContext(&emscripten_webgl_get_proc_address, &message)) {
        if (error)
            *error = message;
        return false;
    }
    return true;
}

} // namespace engine::platform
