#pragma once

// Module-private: the part of a backend that every platform shares (the public calls in Backend.cpp, the render
// device, the input bookkeeping), and the hooks each platform fills in (SdlBackend.cpp, WebBackend.cpp).

#include "engine/platform/Backend.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace engine {
class AudioDevice;
class GlRenderer;
class Haptics;
class Input;
struct PlatformInfo;
} // namespace engine

namespace engine::platform {

class BackendDevice;

/// Finds a GL function by name (the renderer's loader).
using GlProcLoader = void* (*)(const char* name);

struct Backend::Impl {
    /// `graphicsName` names the graphics API in messages; `loader` finds its functions.
    Impl(const char* graphicsName, GlProcLoader loader);
    virtual ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    BackendOptions options;
    const char* const graphicsName;
    const GlProcLoader loader;
    std::unique_ptr<GlRenderer> renderer;
    std::shared_ptr<BackendDevice> device;
    std::shared_ptr<Haptics> haptics;
    std::shared_ptr<AudioDevice> audio;
    std::string deviceModel;
    World* world = nullptr;
    bool gles = true;

    int drawableWidth = 0, drawableHeight = 0;
    bool inputEnabled = true;
    bool glErrorLogged = false;
    std::int64_t framesRendered = 0;
    /// The platform's touch identifiers mapped to small finger ids, as phones report them.
    std::map<std::int64_t, int> fingers;

    // The handler may be set on the game thread while a phone's event thread runs it.
    std::mutex backgroundMutex;
    std::function<void()> onBackground;

    /// Makes the first finger id no finger holds (ids are small and reused, as on phones) for a new touch.
    int AddFinger(std::int64_t platformId);
    /// A window that loses focus gets no key or button releases: lets go of every key held, ends every touch.
    void ReleaseEverything(Input& input);
    /// Pointer lock requests of the frame, and the lock as it is (the system may drop it on its own).
    void FrameInput(Input& input);
    void SetBackgroundHandler(std::function<void()> handler);
    /// Runs the handler set last; safe on any thread.
    void RunBackgroundHandler();
    /// The background is the natural pause for the store's housekeeping, and may be the last moment before the
    /// system ends the process: values held after a failed write get one more, longer try. `afterCheckpoint` runs
    /// next, when given.
    void CheckpointOnBackground(World& w, void (*afterCheckpoint)() = nullptr);
    /// The platform's model name unless the options or $CARGORUN_DEVICE_MODEL replace it.
    std::string ChooseDeviceModel();

    // What each platform provides.

    /// Opens the window or canvas with a GL context and the renderer.
    virtual bool Open(std::string* error) = 0;
    virtual bool MakeContext(std::string* error) = 0;
    virtual void DestroyContext() = 0;
    /// Reads the drawable's size (and what pointer positions are measured against) from the platform.
    virtual void UpdateDrawable() = 0;
    /// False while in the background or without a context: nothing is drawn then.
    virtual bool Showing() const = 0;
    virtual void Present() = 0;
    /// Frame step 1, through the world's input source.
    virtual void FeedInput(World& w, Input& input) = 0;
    virtual void RequestPointerLock(bool lock) = 0;
    virtual bool PointerLocked() const = 0;
    virtual std::string PlatformModel() const = 0;
    virtual std::shared_ptr<Haptics> CreateHaptics() = 0;
    /// The rest of Attach: audio output, the display's flags and density, and the settings' upkeep.
    virtual void AttachPlatform(World& w, PlatformInfo& info) = 0;
    virtual bool Pump(World& w) = 0;
    virtual float FrameSeconds() = 0;
    virtual bool InBackground() const = 0;
    virtual bool QuitRequested() const = 0;
};

/// The platform's Impl of this build.
std::shared_ptr<Backend::Impl> CreateBackendImpl();

} // namespace engine::platform
