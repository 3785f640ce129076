/*
 * Checks that the bindings made by ShooterAxes feed the axes named in ShooterStrings with the
 * expected signs and scales. It works on a bare Input without a world: bind, push events, begin a
 * frame, read the axis.
 */
#include "shooter/ShooterStrings.h"

#include "ShooterScene.h"
#include "shooter/ShooterAxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shooter {
namespace {

// Either key of a pair, such as W and the up arrow, gives the full value of 1 or -1 at once,
// without ramping up. The last case shows that E does not move the power axis.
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
        // A fresh Input for each case keeps a key held in one from adding to the axis in the next.
        engine::Input input;
        ShooterAxes::Bind(input);
        input.PushKey(c.key, true);
        input.BeginFrame();
        EXPECT_EQ(input.GetAxis(c.axis), c.expected);
    }

    engine::Input input;
    ShooterAxes::Bind(input);
    // Mouse movement is scaled by 0.1, so 30 and -20 pixels read as 3 and -2.
    input.PushMouseDelta({30.0f, -20.0f});
    input.Push({engine::InputEvent::Type::Scroll, 0, false, {0.0f, -1.0f}});
    input.BeginFrame();
    EXPECT_FLOAT_EQ(input.GetAxis(ShooterStrings::LookHorizontalAxis()), 3.0f);
    EXPECT_FLOAT_EQ(input.GetAxis(ShooterStrings::LookVerticalAxis()), -2.0f);
    // Just the sign is checked, since the controller steps the power by one whatever the size.
    EXPECT_LT(input.GetAxis(ShooterStrings::PowerAxis()), 0.0f);
    // A frame without new events must bring the axis back to zero, or one notch would go on
    // changing the power.
    input.BeginFrame();
    EXPECT_EQ(input.GetAxis(ShooterStrings::PowerAxis()), 0.0f) << "idle between notches";
}

} // namespace
} // namespace shooter
