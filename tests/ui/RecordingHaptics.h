/*
 * Test double that keeps haptic patterns and continuous starts in call order and counts stops, so
 * tests can compare what reached the device.
 */
#pragma once

#include "engine/haptics/Haptics.h"

#include <string>
#include <vector>

namespace game::testing {

/// A haptics facility that records every call and, when `failWith` is set, raises HapticsError with that message.
class RecordingHaptics final : public engine::Haptics {
public:
    struct Continuous {
        float intensity;
        float sharpness;
        float durationSeconds;
        engine::HapticType fallback;
    };

    std::vector<engine::HapticType> patterns;
    std::vector<Continuous> continuous;
    int stops = 0;
    std::string failWith;

    void PlayPattern(engine::HapticType type) override {
        Fail();
        patterns.push_back(type);
    }
    void StartContinuous(float intensity, float sharpness, float durationSeconds,
                         engine::HapticType fallback) override {
        Fail();
        continuous.push_back({intensity, sharpness, durationSeconds, fallback});
    }
    void StopContinuous() override {
        Fail();
        ++stops;
    }

private:
    // Called first in each override, so a failing call throws before it leaves any record; an
    // empty message means that calls succeed.
    void Fail() const {
        if (!failWith.empty())
            throw engine::HapticsError(failWith);
    }
};

} // namespace game::testing
