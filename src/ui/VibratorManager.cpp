#include "ui/VibratorManager.h"

#include "engine/scene/World.h"

#include <exception>
#include <string>

namespace game {

namespace {

const std::string kEnableKey = "VibratorEnable";

struct State {
    engine::Event<bool> _onSwitch;
    bool _vibratorEnable = false;
    bool _isGotEnableState = false;
    /// Real-time seconds; double so that the interval stays exact in long sessions.
    double _lastTriggerTime = 0.0;
};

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
        call(engine::GetHaptics());
    } catch (const std::exception& e) {
        world.GetLog().Error(std::string("Error:") + e.what());
    } catch (...) {
        world.GetLog().Error("Error:unknown haptics failure");
    }
}

} // namespace

bool VibratorManager::VibratorEnable(engine::World& world) {
    State& s = Get();
    if (!s._isGotEnableState) {
        s._vibratorEnable = world.GetStore().GetInt(kEnableKey, 1) == 1;
        s._isGotEnableState = true;
    }
    return s._vibratorEnable;
}

void VibratorManager::SetVibratorEnable(engine::World& world, bool value) {
    State& s = Get();
    s._vibratorEnable = value;
    // The cache holds the truth from now on, even if the write below fails.
    s._isGotEnableState = true;
    world.GetStore().SetInt(kEnableKey, value ? 1 : 0);
    s._onSwitch.Invoke(value);
}

void VibratorManager::Switch(engine::World& world) {
    SetVibratorEnable(world, !VibratorEnable(world));
}

engine::EventToken VibratorManager::BindEvent(engine::World& world, std::function<void(bool)> callback) {
    const bool callNow = static_cast<bool>(callback);
    std::function<void(bool)> first = callback;
    const engine::EventToken token = Get()._onSwitch.Add(std::move(callback));
    if (callNow)
        first(VibratorEnable(world));
    return token;
}

void VibratorManager::UnbindEvent(engine::EventToken token) {
    Get()._onSwitch.Remove(token);
}

void VibratorManager::Trigger(engine::World& world, engine::HapticType type) {
    if (!VibratorEnable(world))
        return;
    Guarded(world, [type](engine::Haptics& haptics) { haptics.PlayPattern(type); });
}

void VibratorManager::UpdateTrigger(engine::World& world, engine::HapticType type, float interval) {
    State& s = Get();
    const double now = world.GetTime().RealtimeSinceStartup();
    if (now - s._lastTriggerTime < static_cast<double>(interval))
        return;
    Trigger(world, type);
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
    return IsiPadOriPod(world.Platform().deviceModel);
}

bool VibratorManager::IsiPadOriPod(std::string_view deviceModel) {
    return deviceModel.find("Pad") != std::string_view::npos || deviceModel.find("Pod") != std::string_view::npos;
}

bool VibratorManager::IsTapticEngine(const engine::World& world) {
    return IsTapticEngine(world.Platform().deviceModel);
}

bool VibratorManager::IsTapticEngine(std::string_view deviceModel) {
    if (IsiPadOriPod(deviceModel) || deviceModel.size() < 8 || !IsDigit(deviceModel[6]))
        return false;
    int generation = deviceModel[6] - '0';
    if (deviceModel[7] != ',') {
        if (!IsDigit(deviceModel[7]))
            return false;
        generation = generation * 10 + (deviceModel[7] - '0');
    }
    return generation > 8;
}

void VibratorManager::ResetState() {
    State& s = Get();
    s._onSwitch.Clear();
    s._vibratorEnable = false;
    s._isGotEnableState = false;
    s._lastTriggerTime = 0.0;
}

} // namespace game
