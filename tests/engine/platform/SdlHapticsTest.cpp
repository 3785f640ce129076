#include "engine/platform/SdlHaptics.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace engine {
namespace {

TEST(SdlHaptics, RaisesThePlatformsMessageWhereThereIsNoDevice) {
    auto haptics = platform::CreateSdlHaptics();
    if (platform::HapticDeviceCount() > 0) {
        EXPECT_NO_THROW(haptics->PlayPattern(HapticType::Selection));
        EXPECT_NO_THROW(haptics->StartContinuous(0.5f, 0.5f, 0.1f, HapticType::LightImpact));
        EXPECT_NO_THROW(haptics->StopContinuous());
        return;
    }
    // Most machines have no haptic device: every call is the facility's error with SDL's text, never a crash.
    auto expectError = [](const std::function<void()>& call) {
        try {
            call();
            ADD_FAILURE() << "no HapticsError raised";
        } catch (const HapticsError& e) {
            EXPECT_NE(std::string(e.what()).find("haptic"), std::string::npos) << e.what();
        }
    };
    expectError([&] { haptics->PlayPattern(HapticType::Success); });
    expectError([&] { haptics->StartContinuous(1.0f, 0.5f, 0.2f, HapticType::HeavyImpact); });
    expectError([&] { haptics->StopContinuous(); });
    // Asking again looks for the device again and fails the same way.
    expectError([&] { haptics->PlayPattern(HapticType::Selection); });
}

} // namespace
} // namespace engine
