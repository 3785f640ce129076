// The browser's platform layer, on emscripten's html5 API: the page's canvas with a WebGL 2 context, its touch,
// mouse and key events, and the page's visibility as the application's background. Same interface as the SDL one.

#include "engine/audio/Sounds.h"
#include "engine/haptics/Haptics.h"
#include "engine/platform/BackendImpl.h"
#include "engine/platform/WebAudio.h"
#include "engine/platform/WebStore.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <map>

namespace engine::platform {

namespace {
// The selector for each canvas call from C++. The script in cargorun_canvas_origin spells it out
// again, so the two must change together.
constexpr const char* kCanvas = "#canvas";

// clang-format off
// Patterns in milliseconds for navigator.vibrate; phones without a vibrator ignore them.
EM_JS(void, cargorun_vibrate, (int ms), {
    if (typeof navigator !== "undefined" && navigator.vibrate)
        navigator.vibrate(ms);
});

// Returns a string allocated on the module's heap, with one extra byte for the terminator; the
// caller must free it.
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
    // The table is indexed by the enum's value, so its entries must stay in the order of
    // HapticType, and a new type needs an entry of its own. An entry of 0 plays nothing.
    void PlayPattern(HapticType type) override {
        static constexpr int kMilliseconds[] = {8, 20, 30, 40, 10, 20, 35, 15, 12, 0};
        const int ms = kMilliseconds[static_cast<int>(type)];
        if (ms > 0)
            cargorun_vibrate(ms);
    }
    // The browser takes a length but no strength, so intensity only decides whether to vibrate at
    // all. Durations are held to ten seconds: 0.5 gives 500 ms and 30 gives 10000.
    void StartContinuous(float intensity, float, float durationSeconds, HapticType) override {
        if (intensity > 0.0f)
            cargorun_vibrate(static_cast<int>(std::clamp(durationSeconds, 0.0f, 10.0f) * 1000.0f));
    }
    // A vibration of zero length cancels the one that is running.
    void StopContinuous() override { cargorun_vibrate(0); }
};

// Works from the browser's code for the physical key, not the character it types, so a binding
// keeps its place on the keyboard in every layout. Letters and digits are computed by offset,
// which needs the KeyCode values for each group to be consecutive: "KeyC" is A + 2 and "Digit7" is
// Alpha0 + 7.
KeyCode KeyFromCode(const char* code) {
    const std::string c(code);
    if (c.size() == 4 && c.compare(0, 3, "Key") == 0 && c[3] >= 'A' && c[3] <= 'Z')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c[3] - 'A'));
    if (c.size() == 6 && c.compare(0, 5, "Digit") == 0 && c[5] >= '0' && c[5] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (c[5] - '0'));
    // "F5" gives F1 + 4. Text that is not a number parses as 0 and fails the range test, and "F13"
    // fails it too; both then go to the table below and come out as None.
    if (c.size() >= 2 && c.size() <= 3 && c[0] == 'F') {
        const int n = std::atoi(c.c_str() + 1);
        if (n >= 1 && n <= 12)
            return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (n - 1));
    }
    // Built once, on the first key that gets this far. Both Enter keys map to Return, so the game
    // cannot tell them apart.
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

// The browser drives this class from two sides. Between frames its static callbacks, which get the
// object back through their self pointer, push events straight into the world's input; during a
// frame the engine calls FeedInput and FrameSeconds to refresh the size and the clock. Open
// registers the callbacks with a raw pointer, so the object must stay at its address until the
// destructor has removed them.
class WebBackend final : public Backend::Impl {
public:
    WebBackend() : Impl("WebGL", &emscripten_webgl_get_proc_address) {
        drawableWidth = 1;
        drawableHeight = 1;
    }
    ~WebBackend() override;

    bool Open(std::string* error) override;
    bool MakeContext(std::string* error) override;
    void DestroyContext() override;
    void UpdateDrawable() override;
    // False while the page is hidden, and from the loss of the WebGL context until it has been
    // restored.
    bool Showing() const override { return !background_ && !contextLost_; }
    // The browser presents the canvas when the animation frame returns.
    void Present() override {}
    void FeedInput(World& w, Input& input) override;
    void RequestPointerLock(bool lock) override;
    bool PointerLocked() const override;
    std::string PlatformModel() const override;
    std::shared_ptr<Haptics> CreateHaptics() override { return std::make_shared<WebHaptics>(); }
    void AttachPlatform(World& w, PlatformInfo& info) override;
    // The browser delivers events between animation frames, straight into the world's input.
    bool Pump(World&) override { return true; }
    float FrameSeconds() override;
    bool InBackground() const override { return background_; }
    bool QuitRequested() const override { return false; }

private:
    /// The audio output is always a WebAudio here.
    WebAudio* Audio() const { return static_cast<WebAudio*>(audio.get()); }
    // Takes a position relative to the canvas, so callers holding window coordinates must subtract
    // cssLeft_ and cssTop_ first.
    Vector2 CssToPixels(double x, double y) const;
    void EnterBackground();
    void LeaveBackground();

    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* self);
    static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* self);
    static EM_BOOL OnWheel(int type, const EmscriptenWheelEvent* e, void* self);
    static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* self);
    static EM_BOOL OnVisibility(int type, const EmscriptenVisibilityChangeEvent* e, void* self);
    static EM_BOOL OnBlur(int type, const EmscriptenFocusEvent* e, void* self);
    static EM_BOOL OnContextLost(int type, const void* reserved, void* self);
    static EM_BOOL OnContextRestored(int type, const void* reserved, void* self);

    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
    // The canvas's size in CSS pixels, as last read by UpdateDrawable. Both are divisors when
    // events are converted, hence the start at 1.
    double cssWidth_ = 1, cssHeight_ = 1;
    // The canvas's corner within the browser's viewport. Only mouse events need it, since touches
    // already arrive relative to the canvas.
    double cssLeft_ = 0, cssTop_ = 0;
    bool background_ = false;
    bool contextLost_ = false;
    // All in milliseconds on emscripten_get_now's clock. pausedMs_ gathers the hidden time since
    // the last FrameSeconds, which subtracts it and sets it back to zero.
    double lastFrameMs_ = 0, pausedMs_ = 0, backgroundStartMs_ = 0;
};

} // namespace

std::shared_ptr<Backend::Impl> CreateBackendImpl() {
    return std::make_shared<WebBackend>();
}

bool Backend::HasDisplay() {
    return true;
}

// The callbacks go first because each holds a raw pointer to this object. The renderer follows,
// then the context it draws with.
WebBackend::~WebBackend() {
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
    // The renderer is destroyed with its context current, so that any GL calls made in its
    // destructor reach the right context.
    if (renderer && context_) {
        emscripten_webgl_make_context_current(context_);
        renderer.reset();
    }
    if (context_)
        emscripten_webgl_destroy_context(context_);
}

bool WebBackend::MakeContext(std::string* error) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    // Without an alpha channel the page behind the canvas never shows through, whatever alpha the
    // renderer writes.
    attributes.alpha = EM_FALSE;
    // WebGL 1 lacks what the renderer's ES 3.0 shaders need: no fallback.
    attributes.failIfMajorPerformanceCaveat = EM_FALSE;
    context_ = emscripten_webgl_create_context(kCanvas, &attributes);
    // Errors come back as zero or negative handles. Storing 0 keeps the destructor from treating
    // an error code as a context.
    if (context_ <= 0) {
        context_ = 0;
        *error = "WebGL 2 is not available in this browser";
        return false;
    }
    // On failure here the context does exist: its handle stays in context_ and the destructor
    // destroys it.
    if (emscripten_webgl_make_context_current(context_) != EMSCRIPTEN_RESULT_SUCCESS) {
        *error = "cannot make the WebGL 2 context current";
        return false;
    }
    return true;
}

void WebBackend::DestroyContext() {
    emscripten_webgl_destroy_context(context_);
    // Cleared so that the destructor does not destroy the same context twice.
    context_ = 0;
}

// Builds in order of dependence: context, renderer, callbacks, then the first readings of
// visibility, size and time. The callbacks are registered only after the steps that can fail, so
// an Open that returns false leaves none behind.
bool WebBackend::Open(std::string* error) {
    if (!MakeContext(error))
        return false;
    renderer = GlRenderer::Create(loader, true, error);
    if (!renderer)
        return false;

    emscripten_set_touchstart_callback(kCanvas, this, true, &WebBackend::OnTouch);
    emscripten_set_touchmove_callback(kCanvas, this, true, &WebBackend::OnTouch);
    emscripten_set_touchend_callback(kCanvas, this, true, &WebBackend::OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, true, &WebBackend::OnTouch);
    // Only a press on the canvas starts a click; one elsewhere on the page is not seen.
    emscripten_set_mousedown_callback(kCanvas, this, true, &WebBackend::OnMouse);
    // Releases and drags outside the canvas still belong to a press that began on it.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebBackend::OnMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebBackend::OnMouse);
    emscripten_set_wheel_callback(kCanvas, this, true, &WebBackend::OnWheel);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebBackend::OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebBackend::OnKey);
    emscripten_set_visibilitychange_callback(this, true, &WebBackend::OnVisibility);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebBackend::OnBlur);
    emscripten_set_webglcontextlost_callback(kCanvas, this, true, &WebBackend::OnContextLost);
    emscripten_set_webglcontextrestored_callback(kCanvas, this, true, &WebBackend::OnContextRestored);

    EmscriptenVisibilityChangeEvent visibility;
    // A page may be opened in a tab that is already hidden, and no change event announces that, so
    // the state is read once here. If the query fails the page counts as visible.
    background_ = emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS && visibility.hidden;
    // LeaveBackground measures from this time, so it must be set here just as EnterBackground sets
    // it.
    if (background_)
        backgroundStartMs_ = emscripten_get_now();
    UpdateDrawable();
    // Taken last, so the time spent starting up is not part of the first frame.
    lastFrameMs_ = emscripten_get_now();
    return true;
}

std::string WebBackend::PlatformModel() const {
    char* agent = cargorun_user_agent();
    std::string model = agent;
    std::free(agent);
    return model;
}

void WebBackend::UpdateDrawable() {
    // The canvas fills the page in CSS pixels; its drawing buffer follows at the device pixel ratio, so a phone
    // draws at its real resolution.
    double w = 0, h = 0;
    // A canvas with no layout yet, or one smaller than a CSS pixel, falls back to the size in the
    // options.
    if (emscripten_get_element_css_size(kCanvas, &w, &h) != EMSCRIPTEN_RESULT_SUCCESS || w < 1 || h < 1)
        w = options.width, h = options.height;
    // A ratio below 1, as when the page is zoomed out, counts as 1, so the buffer never has fewer
    // pixels than the canvas has CSS pixels.
    const double ratio = std::max(1.0, emscripten_get_device_pixel_ratio());
    cssWidth_ = w;
    cssHeight_ = h;
    // Read again on each update, because scrolling or a layout change can move the canvas without
    // resizing it.
    cargorun_canvas_origin(&cssLeft_, &cssTop_);
    // Adding a half rounds to the nearest pixel: 411 CSS pixels at a ratio of 2.625 are 1078.875,
    // which gives 1079.
    const int pw = std::max(1, static_cast<int>(w * ratio + 0.5));
    const int ph = std::max(1, static_cast<int>(h * ratio + 0.5));
    // Setting a canvas's size clears it even when the size is the same, so it is set only on a
    // real change.
    if (pw != drawableWidth || ph != drawableHeight) {
        emscripten_set_canvas_element_size(kCanvas, pw, ph);
        drawableWidth = pw;
        drawableHeight = ph;
    }
}

Vector2 WebBackend::CssToPixels(double x, double y) const {
    // Events come in CSS pixels from the canvas's top-left; the engine works in drawable pixels from the bottom-left.
    const double sx = drawableWidth / cssWidth_, sy = drawableHeight / cssHeight_;
    // With a 400x800 canvas drawn at 800x1600, (100, 200) becomes (200, 1200). Nothing is clamped:
    // a drag beyond the canvas gives negative positions or ones larger than the drawable.
    return {static_cast<float>(x * sx), static_cast<float>(drawableHeight - y * sy)};
}

// Safe to call twice: the early return keeps a second call from moving the start time or running
// the handler again.
void WebBackend::EnterBackground() {
    if (background_)
        return;
    background_ = true;
    backgroundStartMs_ = emscripten_get_now();
    // A hidden page gets no key-up or mouse-up, so whatever is held is let go now instead of
    // staying down on return.
    if (world)
        ReleaseEverything(world->GetInput());
    if (audio)
        Audio()->SetHidden(true);
    // Runs last, after the input has been released and the sound paused.
    RunBackgroundHandler();
}

void WebBackend::LeaveBackground() {
    if (!background_)
        return;
    background_ = false;
    // Added to the total, not assigned, because the page may be hidden more than once between two
    // frames: 2000 ms and then 500 ms make 2500.
    pausedMs_ += emscripten_get_now() - backgroundStartMs_;
    if (audio)
        Audio()->SetHidden(false);
}

EM_BOOL WebBackend::OnTouch(int type, const EmscriptenTouchEvent* e, void* self) {
    auto* impl = static_cast<WebBackend*>(self);
    // The event is still taken when nobody listens, so a touch on the canvas does not scroll the
    // page while input is off.
    if (!impl->world || !impl->inputEnabled)
        return EM_TRUE;
    Input& input = impl->world->GetInput();
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The list holds every finger on the screen, and only the changed ones belong to this
        // event. Without this test a resting finger would end when another one lifts.
        if (!t.isChanged)
            continue;
        const Vector2 pixels = impl->CssToPixels(t.targetX, t.targetY);
        // Maps the browser's identifier to the small id the engine uses. A start for a finger
        // already in the map is ignored.
        auto it = impl->fingers.find(t.identifier);
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            if (it == impl->fingers.end())
                input.PushTouch(impl->AddFinger(t.identifier), TouchPhase::Began, pixels);
            continue;
        }
        // The finger went down while its start was not recorded, for instance with input disabled,
        // so the rest of its gesture is ignored too.
        if (it == impl->fingers.end())
            continue;
        if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
            input.PushTouch(it->second, TouchPhase::Moved, pixels);
        } else {
            input.PushTouch(it->second, type == EMSCRIPTEN_EVENT_TOUCHEND ? TouchPhase::Ended : TouchPhase::Canceled,
                            pixels);
            // Removed only after the push, which reads the engine's id through this iterator.
            impl->fingers.erase(it);
        }
    }
    // Handled here: the browser then neither scrolls nor sends the same tap again as mouse events.
    return EM_TRUE;
}

EM_BOOL WebBackend::OnMouse(int type, const EmscriptenMouseEvent* e, void* self) {
    auto* impl = static_cast<WebBackend*>(self);
    if (!impl->world || !impl->inputEnabled)
        return EM_FALSE;
    Input& input = impl->world->GetInput();
    // Client coordinates count from the viewport, so the canvas's corner is taken off first: with
    // the canvas at (50, 20), a click at (150, 60) is (100, 40) on it. The position goes in before
    // the movement or button that came with it.
    input.PushMouseMove(impl->CssToPixels(static_cast<double>(e->clientX) - impl->cssLeft_,
                                          static_cast<double>(e->clientY) - impl->cssTop_));
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        const double sx = impl->drawableWidth / impl->cssWidth_, sy = impl->drawableHeight / impl->cssHeight_;
        // A movement is scaled without the corner or the height, and y is negated because the
        // browser counts downwards.
        input.PushMouseDelta({static_cast<float>(e->movementX * sx), static_cast<float>(-e->movementY * sy)});
        return EM_FALSE;
    }
    // The browser numbers left, middle, right; the engine left, right, middle.
    const int button = e->button == 0 ? 0 : e->button == 2 ? 1 : e->button == 1 ? 2 : -1;
    // Buttons beyond these three, such as back and forward, update the position only.
    if (button >= 0)
        input.PushMouseButton(button, type == EMSCRIPTEN_EVENT_MOUSEDOWN);
    // Taking the press stops the browser's own response to it, such as selecting text. Moves and
    // releases come from the whole window and are left to the page as well.
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EM_TRUE : EM_FALSE;
}

EM_BOOL WebBackend::OnWheel(int, const EmscriptenWheelEvent* e, void* self) {
    auto* impl = static_cast<WebBackend*>(self);
    if (!impl->world || !impl->inputEnabled)
        return EM_TRUE;
    // Lines of scrolling, as SDL reports them; pixel deltas come in about 100 a notch.
    const double scale = e->deltaMode == DOM_DELTA_PIXEL ? 0.01 : e->deltaMode == DOM_DELTA_LINE ? 1.0 / 3.0 : 1.0;
    InputEvent scroll;
    scroll.type = InputEvent::Type::Scroll;
    // The browser's y grows downwards, the engine's upwards. A notch of 100 pixels or of 3 lines
    // towards the user both come out as -1.
    scroll.value = {static_cast<float>(e->deltaX * scale), static_cast<float>(-e->deltaY * scale)};
    impl->world->GetInput().Push(scroll);
    return EM_TRUE;
}

EM_BOOL WebBackend::OnKey(int type, const EmscriptenKeyboardEvent* e, void* self) {
    auto* impl = static_cast<WebBackend*>(self);
    // A held key must count as one press, so the browser's auto-repeats stop here.
    if (!impl->world || !impl->inputEnabled || e->repeat)
        return EM_FALSE;
    const KeyCode k = KeyFromCode(e->code);
    // Keys the engine has no name for stay with the page.
    if (k == KeyCode::None)
        return EM_FALSE;
    impl->world->GetInput().PushKey(k, type == EMSCRIPTEN_EVENT_KEYDOWN);
    // The page must keep its own keys (reload, developer tools); only the game's keys are taken.
    return k == KeyCode::Space || k == KeyCode::Tab || k == KeyCode::Backspace ||
           (k >= KeyCode::UpArrow && k <= KeyCode::RightArrow);
}

EM_BOOL WebBackend::OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
    auto* impl = static_cast<WebBackend*>(self);
    if (e->hidden)
        impl->EnterBackground();
    else
        impl->LeaveBackground();
    return EM_FALSE;
}

// Focus can go to another window while the page stays visible, and the key-up then goes there too.
// Held input is released, but this is not the background: sound and frame time carry on.
EM_BOOL WebBackend::OnBlur(int, const EmscriptenFocusEvent*, void* self) {
    auto* impl = static_cast<WebBackend*>(self);
    if (impl->world)
        impl->ReleaseEverything(impl->world->GetInput());
    return EM_FALSE;
}

EM_BOOL WebBackend::OnContextLost(int, const void*, void* self) {
    auto* impl = static_cast<WebBackend*>(self);
    // Set before the renderer is told, and it stays set until a restore succeeds. The GL objects
    // went with the context, so the renderer is told to abandon them; context_ itself is kept for
    // the restore.
    impl->contextLost_ = true;
    if (impl->renderer)
        impl->renderer->AbandonContext();
    // Handled: the browser may then restore the context.
    return EM_TRUE;
}

EM_BOOL WebBackend::OnContextRestored(int, const void*, void* self) {
    auto* impl = static_cast<WebBackend*>(self);
    // The handle outlives the loss, so no new context is created. It is made current before the
    // renderer rebuilds what it needs on it.
    emscripten_webgl_make_context_current(impl->context_);
    std::string error;
    // If the rebuild fails, contextLost_ stays true, so Showing keeps returning false and the log
    // holds the reason.
    if (impl->renderer && impl->renderer->RestoreContext(impl->loader, &error))
        impl->contextLost_ = false;
    else if (impl->world)
        impl->world->GetLog().Error("cannot restore the WebGL context: " + error);
    return EM_TRUE;
}

// No resize callback is registered, so this call is where a changed canvas is noticed. The size is
// refreshed before the world's platform info is filled from it.
void WebBackend::FeedInput(World& w, Input& input) {
    UpdateDrawable();
    w.GetPlatform().screenWidth = drawableWidth;
    w.GetPlatform().screenHeight = drawableHeight;
    FrameInput(input);
}

void WebBackend::RequestPointerLock(bool lock) {
    // Browsers grant a lock only inside a user's event: a refused request is retried at the next press.
    if (lock)
        emscripten_request_pointerlock(kCanvas, EM_TRUE);
    else
        emscripten_exit_pointerlock();
}

bool WebBackend::PointerLocked() const {
    // Asks the browser instead of remembering the last request, since a request can be refused and
    // the user can end a lock with Escape.
    EmscriptenPointerlockChangeEvent status;
    return emscripten_get_pointerlock_status(&status) == EMSCRIPTEN_RESULT_SUCCESS && status.isActive;
}

void WebBackend::AttachPlatform(World& w, PlatformInfo& info) {
    // The output is created once and kept for later calls. Where creation failed, the next call
    // tries again.
    if (!audio) {
        audio = CreateWebAudio();
        if (audio) {
            SetAudio(audio);
            Sounds::Prepare();
            // The page may have been hidden before there was any output to pause, so the new one
            // is told the current state.
            Audio()->SetHidden(background_);
        } else {
            w.GetLog().Warning("no Web Audio in this browser, playing silently");
        }
    }
    info.hasDisplay = true;
    // CSS pixels are 1/96 inch.
    info.dpi = static_cast<float>(96.0 * std::max(1.0, emscripten_get_device_pixel_ratio()));
    // A write is durable only once the page's IndexedDB copy has it: every committed write is synced out.
    if (w.GetStorePtr())
        w.SetStore(std::make_shared<WebStore>(w.GetStorePtr()));
    CheckpointOnBackground(w, &WebStore::SyncToPage);
}

float WebBackend::FrameSeconds() {
    const double now = emscripten_get_now();
    // The cap keeps the result from going negative. If the page hides at 1000, a frame runs at
    // 3000, the page shows at 5000 and the next frame comes at 5010, then 4000 ms of pause meet
    // 2010 elapsed, and the frame lasts 0.
    const double paused = std::min(pausedMs_, now - lastFrameMs_);
    // With the last frame at 1000, now at 6016 and 5000 ms hidden between them, 16 ms remain and
    // the result is 0.016.
    const double ms = now - lastFrameMs_ - paused;
    pausedMs_ = 0;
    lastFrameMs_ = now;
    return static_cast<float>(ms / 1000.0);
}

} // namespace engine::platform
