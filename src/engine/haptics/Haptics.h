#pragma once

#include <memory>
#include <stdexcept>
#include <string>

namespace engine {

/// One-shot haptic patterns; Selection is the first value.
enum class HapticType : int {
    Selection = 0,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    RigidImpact,
    SoftImpact,
    None
};

/// Raised by a haptics facility that cannot play (no device, device lost), carrying the platform's message.
class HapticsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The haptics facility: one-shot patterns and a continuous vibration. Implementations raise HapticsError.
class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void PlayPattern(HapticType type) = 0;
    /// Intensity and sharpness in 0..1; `fallback` plays where continuous haptics are not supported.
    virtual void StartContinuous(float intensity, float sharpness, float durationSeconds, HapticType fallback) = 0;
    virtual void StopContinuous() = 0;
};

/// The process's facility: the platform installs the device one; tests install fakes. Until then every call raises
/// HapticsError("no haptic device").
Haptics& GetHaptics();
void SetHaptics(std::shared_ptr<Haptics> haptics);

} // namespace engine
