/*
 * Plays haptic patterns and continuous rumbles on SDL's first haptic device, and counts the
 * devices SDL sees. Each playing or stopping call goes through Open first, which finds the device
 * once and keeps it until destruction. Failures along the way are thrown as HapticsError, with
 * SDL's own message where a call to SDL failed.
 */
#include "engine/platform/SdlHaptics.h"

#include <SDL.h>

#include <algorithm>
#include <string>

namespace engine::platform {

namespace {

struct Rumble {
    float strength;
    Uint32 milliseconds;
};

/// Close to how the pattern types feel on phones: selection a faint tick, failure a long strong buzz.
Rumble PatternOf(HapticType type) {
    switch (type) {
    case HapticType::Selection:
        return {0.25f, 15};
    case HapticType::Success:
        return {0.6f, 60};
    case HapticType::Warning:
        return {0.75f, 90};
    case HapticType::Failure:
        return {1.0f, 140};
    case HapticType::LightImpact:
        return {0.35f, 25};
    case HapticType::MediumImpact:
        return {0.6f, 35};
    case HapticType::HeavyImpact:
        return {1.0f, 50};
    case HapticType::RigidImpact:
        return {0.9f, 20};
    case HapticType::SoftImpact:
        return {0.45f, 60};
    case HapticType::None:
        break;
    }
    // A length of zero tells PlayPattern to play nothing.
    return {0.0f, 0};
}

class SdlHaptics final : public Haptics {
public:
    // A failed start is remembered instead of thrown, so construction succeeds and the first call
    // that needs the device reports the error.
    SdlHaptics() {
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0)
            initialised_ = true;
        else
            initError_ = SDL_GetError();
    }
    // The device is closed before the subsystem it belongs to. SDL counts the starts of a
    // subsystem, so only a successful one is given back.
    ~SdlHaptics() override {
        if (device_)
            SDL_HapticClose(device_);
        if (initialised_)
            SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    void PlayPattern(HapticType type) override {
        // Opening comes before the pattern lookup, so even HapticType::None throws when there is
        // no device.
        Open();
        const Rumble r = PatternOf(type);
        if (r.milliseconds == 0)
            return;
        Play(r.strength, r.milliseconds);
    }

    // Every device that rumbles rumbles for any length, so the fallback pattern is never needed; a rumble has no
    // sharpness.
    void StartContinuous(float intensity, float /*sharpness*/, float durationSeconds,
                         HapticType /*fallback*/) override {
        Open();
        // Half a second gives 500; zero or a negative duration rumbles until StopContinuous.
        const Uint32 ms = durationSeconds > 0.0f ? static_cast<Uint32>(durationSeconds * 1000.0f) : SDL_HAPTIC_INFINITY;
        Play(std::clamp(intensity, 0.0f, 1.0f), ms);
    }

    void StopContinuous() override {
        Open();
        if (SDL_HapticRumbleStop(device_) != 0)
            throw HapticsError(std::string("haptic stop failed: ") + SDL_GetError());
    }

private:
    void Open() {
        if (device_)
            return;
        if (!initialised_)
            throw HapticsError("haptics unavailable: " + initError_);
        SDL_Haptic* d = SDL_HapticOpen(0);
        if (!d)
            throw HapticsError(SDL_GetError());
        if (SDL_HapticRumbleSupported(d) != SDL_TRUE || SDL_HapticRumbleInit(d) != 0) {
            // The message is copied before the close, which may replace SDL's last error. The
            // handle must be closed here because device_ is set only for a device that is ready to
            // rumble.
            const std::string message = std::string("haptic device cannot rumble: ") + SDL_GetError();
            SDL_HapticClose(d);
            throw HapticsError(message);
        }
        device_ = d;
    }

    void Play(float strength, Uint32 milliseconds) {
        if (SDL_HapticRumblePlay(device_, strength, milliseconds) != 0)
            throw HapticsError(std::string("haptic rumble failed: ") + SDL_GetError());
    }

    bool initialised_ = false;
    std::string initError_;
    SDL_Haptic* device_ = nullptr;
};

} // namespace

std::shared_ptr<Haptics> CreateSdlHaptics() {
    return std::make_shared<SdlHaptics>();
}

int HapticDeviceCount() {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0)
        return 0;
    const int n = SDL_NumHaptics();
    // Balances the start above, so a live SdlHaptics keeps its own hold on the subsystem.
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    return std::max(n, 0);
}

} // namespace engine::platform
