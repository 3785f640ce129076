#pragma once

#include "engine/core/Event.h"
#include "engine/haptics/Haptics.h"

#include <functional>
#include <string_view>

namespace engine {
class World;
}

namespace game {

/// The vibration switch: a stored on/off setting ("VibratorEnable", on by default) and haptic patterns that play
/// only while it is on. All state is static, one per run. Each operation takes the world of its caller for the
/// services it needs (the settings store, the clock, the debug log, the device model), so the manager never holds
/// a world of its own that could outlive it.
class VibratorManager {
public:
    /// The switch; the stored setting is read on the first call of the run only.
    static bool VibratorEnable(engine::World& world);
    /// Sets and stores the switch (1 or 0), then tells every subscriber.
    static void SetVibratorEnable(engine::World& world, bool value);
    static void Switch(engine::World& world);
    /// Subscribes to changes of the switch and, for a callback that is not empty, calls it at once with the current
    /// state. The token removes the subscription (a destroyed button must not be called).
    static engine::EventToken BindEvent(engine::World& world, std::function<void(bool)> callback);
    static void UnbindEvent(engine::EventToken token);

    /// Plays one pattern while the switch is on. A failure of the haptics facility is logged as "Error:" followed by
    /// its message and otherwise ignored.
    static void Trigger(engine::World& world, engine::HapticType type);
    /// Trigger at most once per `interval` seconds of real time since the last one (the first window starts at 0).
    static void UpdateTrigger(engine::World& world, engine::HapticType type, float interval);
    /// A continuous vibration, whatever the switch says; `fallback` plays where continuous haptics are missing.
    static void StartContinuousVibration(engine::World& world, float intensity, float sharpness, float duration,
                                         engine::HapticType fallback);
    static void StopContinuousVibration(engine::World& world);

    /// The model string contains "Pad" or "Pod".
    static bool IsiPadOriPod(const engine::World& world);
    static bool IsiPadOriPod(std::string_view deviceModel);
    /// A phone of model generation 9 or later ("iPhone9,1" on); false for tablets, players and unreadable models.
    static bool IsTapticEngine(const engine::World& world);
    static bool IsTapticEngine(std::string_view deviceModel);

    /// Forgets the cached switch, the subscribers and the trigger time, as at the start of a run.
    static void ResetState();
};

} // namespace game
