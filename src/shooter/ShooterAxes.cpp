#include "shooter/ShooterAxes.h"

#include "engine/input/Input.h"
#include "shooter/ShooterStrings.h"

namespace shooter::ShooterAxes {

namespace {
using engine::AxisBinding;
using engine::KeyCode;

/// Mouse look: a tenth of a unit per pixel of pointer travel, the input layer's default for mouse axes.
constexpr float kLookSensitivity = 0.1f;
/// Any nonzero wheel reading counts as one step, so the scale only has to keep a notch away from zero.
constexpr float kWheelSensitivity = 1.0f;

AxisBinding Keys(KeyCode negative, KeyCode positive, KeyCode altNegative, KeyCode altPositive) {
    return {negative, positive, altNegative, altPositive, 0, 1.0f};
}
AxisBinding Mouse(int mouseAxis, float sensitivity) {
    return {KeyCode::None, KeyCode::None, KeyCode::None, KeyCode::None, mouseAxis, sensitivity};
}
} // namespace

void Bind(engine::Input& input) {
    input.SetAxis(ShooterStrings::ForwardAxis(), Keys(KeyCode::S, KeyCode::W, KeyCode::DownArrow, KeyCode::UpArrow));
    input.SetAxis(ShooterStrings::SidewaysAxis(),
                  Keys(KeyCode::A, KeyCode::D, KeyCode::LeftArrow, KeyCode::RightArrow));
    input.SetAxis(ShooterStrings::LookHorizontalAxis(), Mouse(1, kLookSensitivity));
    input.SetAxis(ShooterStrings::LookVerticalAxis(), Mouse(2, kLookSensitivity));
    input.SetAxis(ShooterStrings::PowerAxis(), Mouse(3, kWheelSensitivity));
}

} // namespace shooter::ShooterAxes
