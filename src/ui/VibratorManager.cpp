/*
 * Keeps one process-wide switch and trigger time, and gates haptic calls on them. UpdateTrigger
 * limits the rate and passes on to Trigger, which asks the switch and then enters the haptics
 * facility through Guarded. The continuous calls go straight to Guarded and skip the switch. The
 * device checks are separate and work on the model string alone.
 */
#include "ui/VibratorManager.h"

#include "engine/scene/World.h"
#include "engine/store/StoredSwitch.h"

#include <exception>
#include <string>

namespace game {

namespace {

struct State {
    /// Read from the store once per run.
    engine::StoredSwitch enable{"VibratorEnable"};
    /// Real-time seconds; double so that the interval stays exact in long sessions.
    double _lastTriggerTime = 0.0;
};

// Built on the first call and shared by all the static methods, so subscribers and the trigger
// time last until ResetState.
State& Get() {
    static State state;
    return state;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

/// Runs a call into the haptics facility, logging its failure instead of letting it leave a frame.
template <class Call>
void Guarded(engine::World& world, Call call) {
    try {
        // GetHaptics runs inside the try, so a failure to obtain the facility is logged like a
        // failure of the call itself.
        call(engine::GetHaptics());
    } catch (const std::exception& e) {
        world.GetLog().Error(std::string("Error:") + e.what());
    } catch (...) {
        world.GetLog().Error("Error:unknown haptics failure");
    }
}

} // namespace

bool VibratorManager::VibratorEnable(engine::World& world) {
    return Get().enable.Get(world.GetStore(), world.GetLog());
}

void VibratorManager::SetVibratorEnable(engine::World& world, bool value) {
    Get().enable.Set(world.GetStore(), value);
}

void VibratorManager::Switch(engine::World& world) {
    Get().enable.Toggle(world.GetStore(), world.GetLog());
}

engine::EventToken VibratorManager::BindEvent(engine::World& world, std::function<void(bool)> callback) {
    return Get().enable.Bind(world.GetStore(), world.GetLog(), std::move(callback));
}

void VibratorManager::UnbindEvent(engine::EventToken token) {
    Get().enable.Unbind(token);
}

void VibratorManager::Trigger(engine::World& world, engine::HapticType type) {
    if (!VibratorEnable(world))
        return;
    Guarded(world, [type](engine::Haptics& haptics) { haptics.PlayPattern(type); });
}

void VibratorManager::UpdateTrigger(engine::World& world, engine::HapticType type, float interval) {
    State& s = Get();
    const double now = world.GetTime().RealtimeSinceStartup();
    // With an interval of 0.5 and a last trigger at 5.0, a call at 5.25 is dropped and one at 5.5
    // goes through.
    if (now - s._lastTriggerTime < static_cast<double>(interval))
        return;
    Trigger(world, type);
    // The window restarts even when the switch is off and Trigger played nothing.
    s._lastTriggerTime = now;
}

void VibratorManager::StartContinuousVibration(engine::World& world, float intensity, float sharpness, float duration,
                                               engine::HapticType fallback) {
    Guarded(world,
            [=](engine::Haptics& haptics) { haptics.StartContinuous(intensity, sharpness, duration, fallback); });
}

void VibratorManager::StopContinuousVibration(engine::World& world) {
    Guarded(world, [](engine::Haptics& haptics) { haptics.StopContinuous(); });
}

bool VibratorManager::IsiPadOriPod(const engine::World& world) {
    return IsiPadOriPod(world.GetPlatform().deviceModel);
}

bool VibratorManager::IsiPadOriPod(std::string_view deviceModel) {
    return deviceModel.find("Pad") != std::string_view::npos || deviceModel.find("Pod") != std::string_view::npos;
}

bool VibratorManager::IsTapticEngine(const engine::World& world) {
    return IsTapticEngine(world.GetPlatform().deviceModel);
}

bool VibratorManager::IsTapticEngine(std::string_view deviceModel) {
    // The length test must come before the indexing: positions 6 and 7, just after "iPhone", are
    // read below.
    if (IsiPadOriPod(deviceModel) || deviceModel.size() < 8 || !IsDigit(deviceModel[6]))
        return false;
    int generation = deviceModel[6] - '0';
    if (deviceModel[7] != ',') {
        if (!IsDigit(deviceModel[7]))
            return false;
        generation = generation * 10 + (deviceModel[7] - '0');
    }
    // "iPhone8,1" gives 8 and fails; "iPhone10,3" reads 1, then 1 * 10 + 0 = 10, and passes.
    return generation > 8;
}

void VibratorManager::ResetState() {
    State& s = Get();
    s.enable.Reset();
    s._lastTriggerTime = 0.0;
}

} // namespace game
