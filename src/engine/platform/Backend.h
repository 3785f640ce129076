#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {
class World;
}

namespace engine::platform {

enum class BackendKind {
    /// A real, resizable window with its events (needs a display).
    Window,
    /// SDL's offscreen video driver: real rendering and screenshots without a display, no window events.
    Offscreen
};

struct BackendOptions {
    BackendKind kind = BackendKind::Window;
    /// Window size in points, portrait by default; a window taller than the display is scaled down to fit.
    int width = 450;
    int height = 800;
    std::string title = "cargorun";
    /// OpenGL ES 3.0 instead of OpenGL 3.3 core (phones always use ES).
    bool gles = false;
    bool vsync = true;
    /// Replaces the device model the platform reports (also $CARGORUN_DEVICE_MODEL); empty keeps the platform's.
    std::string deviceModel;
};

/// The SDL2 platform layer: a window (or offscreen surface) with its GL context, the event pump that feeds a
/// world's input, the renderer device, the haptics facility and what the platform tells about the device.
///
///     auto backend = Backend::Create(BackendKind::Window, 450, 800, &error);
///     backend->Attach(world);
///     while (backend->PumpEvents(world))
///         world.Step(backend->FrameSeconds());
class Backend {
public:
    static std::unique_ptr<Backend> Create(BackendKind kind, int width, int height, std::string* error);
    static std::unique_ptr<Backend> Create(const BackendOptions& options, std::string* error);
    /// True when a window can be opened: DISPLAY or WAYLAND_DISPLAY is set and SDL's video starts (always on phones).
    static bool HasDisplay();

    ~Backend();
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    /// Makes this backend the world's platform: installs the renderer device into its RenderSystem, the event pump
    /// as its input source (frame step 1), the SDL haptics facility, and fills its PlatformInfo (drawable size,
    /// device model, display flag, data folder when empty). Settings are checkpointed when the app goes to the
    /// background. One world at a time. Either may be destroyed first: a world whose backend is gone stops drawing.
    void Attach(World& world);
    void Detach(World& world);

    /// Drains the platform's events into the world's input. While the application is in the background it waits
    /// here (no frame is wanted then) until it comes back or quits. False once the window was closed or the
    /// application asked to quit.
    bool PumpEvents(World& world);
    /// Wall-clock seconds since the previous call, without the time spent in the background.
    float FrameSeconds();

    bool InBackground() const;
    bool QuitRequested() const;
    /// Drawable size in pixels (what the screen size, viewport and pointer positions use).
    int DrawableWidth() const;
    int DrawableHeight() const;
    const std::string& DeviceModel() const;
    /// "<GL version> / <GL renderer>".
    std::string RendererDescription() const;
    bool UsesGles() const;
    /// Frames drawn so far (frames skipped in the background do not count).
    std::int64_t FramesRendered() const;
    /// Replays and autoplay drive the input themselves: while false the window's keys, pointer and touches are
    /// dropped (quit, resize and the background still work). Install the replay's input source after Attach and
    /// keep calling PumpEvents.
    void SetInputEnabled(bool enabled);

    /// Code to run when the application goes to the background, from SDL's event watch (on phones that is another
    /// thread; keep it short). Attach installs a settings checkpoint.
    void SetOnBackground(std::function<void()> handler);

    /// Blocks until the GPU has finished every frame drawn so far (for measurements: a software renderer may
    /// still be drawing when the buffers swap).
    void FinishFrames();

    /// Drops the GL context and makes a new one, as a phone does after a long stay in the background; every GL
    /// object is made again when next drawn.
    bool RecreateContext(std::string* error);

    /// The SDL side, opaque to callers.
    struct Impl;

private:
    Backend();
    std::shared_ptr<Impl> impl_;
};

} // namespace engine::platform
