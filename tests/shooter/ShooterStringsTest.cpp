#include "shooter/ShooterStrings.h"

#include "ShooterScene.h"
#include "shooter/ShooterAxes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace shooter {
namespace {

std::vector<std::string> AllStrings() {
    return {ShooterStrings::ForwardAxis(),       ShooterStrings::SidewaysAxis(), ShooterStrings::LookHorizontalAxis(),
            ShooterStrings::LookVerticalAxis(),  ShooterStrings::PowerAxis(),    ShooterStrings::StartPowerSuffix(),
            ShooterStrings::ChangedPowerSuffix()};
}

TEST(ShooterStrings, PlainTextIsNotInTheBinary) {
    // The test names no string itself, so any plain copy in the binary comes from the shooter library.
    std::ifstream in("/proc/self/exe", std::ios::binary | std::ios::ate);
    ASSERT_TRUE(in) << "cannot read the test binary";
    std::string binary(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(binary.data(), static_cast<std::streamsize>(binary.size()));
    ASSERT_TRUE(in) << "cannot read the test binary";
    ASSERT_GT(binary.size(), 10000u);
    for (const auto& s : AllStrings()) {
        ASSERT_FALSE(s.empty());
        EXPECT_EQ(binary.find(s), std::string::npos) << "'" << s << "' is in the binary as plain text";
    }
}

TEST(ShooterAxes, KeysAndMouseDriveTheAxesTheControllerReads) {
    struct Case {
        std::string axis;
        engine::KeyCode key;
        float expected;
    };
    const std::vector<Case> cases = {
        {ShooterStrings::ForwardAxis(), engine::KeyCode::W, 1.0f},
        {ShooterStrings::ForwardAxis(), engine::KeyCode::S, -1.0f},
        {ShooterStrings::ForwardAxis(), engine::KeyCode::UpArrow, 1.0f},
        {ShooterStrings::ForwardAxis(), engine::KeyCode::DownArrow, -1.0f},
        {ShooterStrings::SidewaysAxis(), engine::KeyCode::D, 1.0f},
        {ShooterStrings::SidewaysAxis(), engine::KeyCode::A, -1.0f},
        {ShooterStrings::SidewaysAxis(), engine::KeyCode::RightArrow, 1.0f},
        {ShooterStrings::SidewaysAxis(), engine::KeyCode::LeftArrow, -1.0f},
        {ShooterStrings::PowerAxis(), engine::KeyCode::E, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(engine::KeyName(c.key)));
        engine::Input input;
        ShooterAxes::Bind(input);
        input.PushKey(c.key, true);
        input.BeginFrame();
        EXPECT_EQ(input.GetAxis(c.axis), c.expected);
    }

    engine::Input input;
    ShooterAxes::Bind(input);
    input.PushMouseDelta({30.0f, -20.0f});
    input.Push({engine::InputEvent::Type::Scroll, 0, false, {0.0f, -1.0f}});
    input.BeginFrame();
    EXPECT_FLOAT_EQ(input.GetAxis(ShooterStrings::LookHorizontalAxis()), 3.0f);
    EXPECT_FLOAT_EQ(input.GetAxis(ShooterStrings::LookVerticalAxis()), -2.0f);
    EXPECT_LT(input.GetAxis(ShooterStrings::PowerAxis()), 0.0f);
    input.BeginFrame();
    EXPECT_EQ(input.GetAxis(ShooterStrings::PowerAxis()), 0.0f) << "idle between notches";
}

} // namespace
} // namespace shooter
