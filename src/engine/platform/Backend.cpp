/*
 * Connects a platform backend to a World and forwards the public calls to its Impl. Create opens
 * the backend and makes its render device; Attach then gives the world that device, an input
 * source and the platform details, and Detach takes the connections back. The world may hold the
 * device and the input source longer than the backend lives, so the device can be told to forget
 * its Impl and the input source holds only a weak pointer. Haptics and audio are global, and are
 * cleared only while they are still this backend's own.
 */
#include "engine/platform/Backend.h"

#include "engine/audio/Audio.h"
#include "engine/haptics/Haptics.h"
#include "engine/input/Input.h"
#include "engine/platform/BackendImpl.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/World.h"
#include "engine/store/DataFolder.h"

#include <algorithm>
#include <cstdlib>
#include <type_traits>
#include <utility>

namespace engine::platform {

/// The render device of a backend; reads as not ready once the backend is gone, in the background or without a
/// context.
class BackendDevice final : public RenderDevice {
public:
    explicit BackendDevice(Backend::Impl* impl) : impl_(impl) {}
    // Called as the Impl is destroyed. The render system may still share this device, and Ready()
    // answers false from then on.
    void Forget() { impl_ = nullptr; }

    // The order of the tests matters, since each pointer is checked before it is used. The drawing
    // methods below do not repeat these checks, so they may be called only while this is true.
    bool Ready() const override {
        return impl_ && impl_->Showing() && impl_->renderer && impl_->renderer->HasContext();
    }
    void RenderCameras(World& world) override {
        // The drawable can change size between the event pump and drawing (a rotation): read it again here.
        impl_->UpdateDrawable();
        // World code reads the screen size from here, so it has to match the size the cameras are
        // drawn with.
        world.GetPlatform().screenWidth = impl_->drawableWidth;
        world.GetPlatform().screenHeight = impl_->drawableHeight;
        impl_->renderer->RenderCameras(world, impl_->drawableWidth, impl_->drawableHeight);
    }
    void RenderOverlay(World& world, const std::vector<ScreenLine>& lines) override {
        impl_->renderer->RenderOverlay(world, lines, impl_->drawableWidth, impl_->drawableHeight);
        ++impl_->framesRendered;
        // The flag lets only the first error reach the log; a lasting error would otherwise add a
        // line every frame.
        const unsigned e = impl_->renderer->LastFrameStats().glError;
        if (e != 0 && !impl_->glErrorLogged) {
            impl_->glErrorLogged = true;
            std::string message(impl_->graphicsName);
            message += " error ";
            message += std::to_string(e);
            message += " while drawing (reported once)";
            world.GetLog().Error(message);
        }
    }
    bool ReadPixels(int* width, int* height, std::vector<std::uint8_t>* rgba, std::string* error) override {
        *width = impl_->drawableWidth;
        *height = impl_->drawableHeight;
        return impl_->renderer->ReadPixels(*width, *height, rgba, error);
    }
    void Present() override { impl_->Present(); }

private:
    Backend::Impl* impl_;
};

// The private header spells the loader's type so that it needs no renderer header.
static_assert(std::is_same_v<GlProcLoader, GlRenderer::ProcLoader>);

Backend::Impl::Impl(const char* graphics, GlProcLoader procLoader) : graphicsName(graphics), loader(procLoader) {}

// The device is still null if opening failed, because Create makes it only after Open succeeds.
Backend::Impl::~Impl() {
    if (device)
        device->Forget();
}

// Maps a platform touch to the lowest id not in use, which keeps ids small: with 0 and 2 taken,
// the new finger gets 1.
int Backend::Impl::AddFinger(std::int64_t platformId) {
    int id = 0;
    while (std::any_of(fingers.begin(), fingers.end(), [id](const auto& f) { return f.second == id; }))
        ++id;
    fingers.emplace(platformId, id);
    return id;
}

// Ends all held input, so that no key or touch stays down when its release event will not arrive.
// Touches are cancelled rather than ended, at the current pointer position.
void Backend::Impl::ReleaseEverything(Input& input) {
    // Starts at 1 and so passes over the key code with value 0; Count is the end of the range and
    // not a key.
    for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k)
        if (input.GetKey(static_cast<KeyCode>(k)))
            input.PushKey(static_cast<KeyCode>(k), false);
    for (const auto& [id, finger] : fingers)
        input.PushTouch(finger, TouchPhase::Canceled, input.PointerPosition());
    fingers.clear();
}

// The lock state is pushed after the request has been handled, so the world sees what the platform
// reports and not what was asked for. With input disabled the request is not taken.
void Backend::Impl::FrameInput(Input& input) {
    if (!inputEnabled)
        return;
    bool lock = false;
    if (input.TakePointerLockRequest(lock))
        RequestPointerLock(lock);
    input.PushPointerLockState(PointerLocked());
}

void Backend::Impl::RunBackgroundHandler() {
    std::function<void()> handler;
    {
        // The handler is copied under the lock and run outside it. It can then install another
        // handler without waiting for this mutex, and the copy stays valid if it is replaced
        // meanwhile.
        std::lock_guard lock(backgroundMutex);
        handler = onBackground;
    }
    if (handler)
        handler();
}

void Backend::Impl::SetBackgroundHandler(std::function<void()> handler) {
    std::lock_guard lock(backgroundMutex);
    onBackground = std::move(handler);
}

// Installs a handler that saves the store, replacing the one set before. It holds the store weakly
// and does not touch the world, so it can run after both are gone; only afterCheckpoint is called
// then.
void Backend::Impl::CheckpointOnBackground(World& w, void (*afterCheckpoint)()) {
    std::weak_ptr<KeyValueStore> store = w.GetStorePtr();
    SetBackgroundHandler([store, afterCheckpoint] {
        if (auto s = store.lock()) {
            // The flush goes first so that the checkpoint covers the values it writes.
            s->Flush();
            s->Checkpoint();
        }
        if (afterCheckpoint)
            afterCheckpoint();
    });
}

// An explicit option wins over the environment variable, and that over the platform's own answer.
// An empty variable counts as unset.
std::string Backend::Impl::ChooseDeviceModel() {
    if (!options.deviceModel.empty())
        return options.deviceModel;
    const char* overrideModel = std::getenv("CARGORUN_DEVICE_MODEL");
    if (overrideModel && overrideModel[0] != '\0')
        return overrideModel;
    return PlatformModel();
}

Backend::Backend() : impl_(CreateBackendImpl()) {}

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
    Impl& impl = *b->impl_;
    // Open takes no settings of its own, so the options have to be in place before it runs.
    impl.options = options;
    std::string message;
    if (!impl.Open(&message)) {
        // The message is optional for the caller. The partly opened backend is destroyed on
        // return.
        if (error)
            *error = message;
        return nullptr;
    }
    impl.device = std::make_shared<BackendDevice>(&impl);
    impl.deviceModel = impl.ChooseDeviceModel();
    return b;
}

// Wires the backend to the world; the world must stay alive until Detach or until the backend is
// no longer used.
void Backend::Attach(World& world) {
    impl_->world = &world;
    world.GetSystem<RenderSystem>().SetDevice(impl_->device);
    // The input source is stored in the world, so a strong pointer would keep the Impl alive after
    // the backend is destroyed.
    std::weak_ptr<Impl> weak = impl_;
    World* w = &world;
    world.SetInputSource([weak, w](Input& input) {
        if (auto impl = weak.lock())
            impl->FeedInput(*w, input);
    });
    // A second Attach without a Detach keeps the existing haptics.
    if (!impl_->haptics) {
        impl_->haptics = impl_->CreateHaptics();
        SetHaptics(impl_->haptics);
    }
    PlatformInfo& info = world.GetPlatform();
    // Refreshes the drawable size before it is copied into the platform info.
    impl_->UpdateDrawable();
    info.screenWidth = impl_->drawableWidth;
    info.screenHeight = impl_->drawableHeight;
    info.deviceModel = impl_->deviceModel;
    // A folder that was set beforehand is kept.
    if (info.dataFolder.empty())
        info.dataFolder = DefaultDataFolder();
    // Runs last, so the platform code finds the info already filled in.
    impl_->AttachPlatform(world, info);
}

// Does nothing for a world other than the attached one. Afterwards the backend can be attached
// again.
void Backend::Detach(World& world) {
    if (impl_->world != &world)
        return;
    // The render system may have been given another device since, and that one is left in place.
    if (auto* rs = world.FindSystem<RenderSystem>(); rs && rs->Device() == impl_->device.get())
        rs->SetDevice(nullptr);
    world.SetInputSource(nullptr);
    SetOnBackground(nullptr);
    if (impl_->haptics && &GetHaptics() == impl_->haptics.get())
        SetHaptics(nullptr);
    // The global is cleared first, so it does not go on holding this object.
    impl_->haptics.reset();
    if (impl_->audio && &GetAudio() == impl_->audio.get())
        SetAudio(nullptr);
    impl_->audio.reset();
    impl_->world = nullptr;
}

bool Backend::PumpEvents(World& world) {
    return impl_->Pump(world);
}

float Backend::FrameSeconds() {
    return impl_->FrameSeconds();
}

bool Backend::InBackground() const {
    return impl_->InBackground();
}

bool Backend::QuitRequested() const {
    return impl_->QuitRequested();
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
    // Gives an empty string while there is no renderer.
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
    impl_->SetBackgroundHandler(std::move(handler));
}

void Backend::FinishFrames() {
    if (impl_->renderer)
        impl_->renderer->Finish();
}

// Replaces the graphics context while keeping the renderer. The renderer gives up its old context
// before that is destroyed, and restores itself only once a new one exists. If making the context
// fails, the restore is skipped and the error describes the first failure.
bool Backend::RecreateContext(std::string* error) {
    std::string message;
    impl_->renderer->AbandonContext();
    impl_->DestroyContext();
    if (!impl_->MakeContext(&message) || !impl_->renderer->RestoreContext(impl_->loader, &message)) {
        if (error)
            *error = message;
        return false;
    }
    return true;
}

} // namespace engine::platform
