#pragma once

#include "engine/haptics/Haptics.h"

#include <memory>

namespace engine::platform {

/// The haptics facility on SDL's haptic devices (a phone's vibrator, a rumble device): patterns are short rumbles
/// of a strength and length per type. Where the machine has no haptic device every call raises HapticsError with
/// SDL's message; the device is looked for again on each call, so one plugged in later is found.
std::shared_ptr<Haptics> CreateSdlHaptics();

/// How many haptic devices SDL sees (0 on most desktops).
int HapticDeviceCount();

} // namespace engine::platform
