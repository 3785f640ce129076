#pragma once

// Module-private: the SDL2 backend (a window or SDL's offscreen surface with a GL context, SDL's event pump).

#include "engine/input/Input.h"
#include "engine/platform/BackendImpl.h"

#include <SDL.h>

#include <atomic>
#include <memory>
#include <string>

namespace engine::platform {

class SdlBackend final : public Backend::Impl {
public:
    SdlBackend();
    ~SdlBackend() override;

    bool Open(std::string* error) override;
    bool MakeContext(std::string* error) override;
    void DestroyContext() override;
    void UpdateDrawable() override;
    bool Showing() const override;
    void Present() override;
    void FeedInput(World& w, Input& input) override;
    void RequestPointerLock(bool lock) override;
    bool PointerLocked() const override;
    std::string PlatformModel() const override;
    std::shared_ptr<Haptics> CreateHaptics() override;
    void AttachPlatform(World& w, PlatformInfo& info) override;
    bool Pump(World& w) override;
    float FrameSeconds() override;
    bool InBackground() const override;
    bool QuitRequested() const override;

private:
    /// Drains SDL's queue into the world's input, then reads the drawable's size.
    void Drain(World& w);
    /// Translates one SDL event into the world's input or the backend's state (SdlEvents.cpp).
    void Handle(const SDL_Event& e, World& w);
    /// A mouse position in window points from the top-left, in drawable pixels from the bottom-left.
    Vector2 MousePixels(int x, int y) const;
    /// A phone may have dropped the context while in the background: makes a new one if the old one is gone.
    void CheckContext(World& w);
    static int SDLCALL Watch(void* self, SDL_Event* e);

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool videoStarted_ = false;
    int windowWidth_ = 1, windowHeight_ = 1;
    bool quit_ = false;
    // A lock the system refused (the window had no focus yet): asked again when focus arrives.
    bool lockWanted_ = false;
    bool lockRefusalLogged_ = false;

    // Written by the event watch, which runs on the thread that posts the event (another one on phones).
    std::atomic<bool> background_{false};
    std::atomic<bool> cameBack_{false};
    std::atomic<Uint64> backgroundStart_{0};
    std::atomic<Uint64> pausedTicks_{0};
    Uint64 lastFrame_ = 0;
};

} // namespace engine::platform
