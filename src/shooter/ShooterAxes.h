#pragma once

namespace engine {
class Input;
}

namespace shooter {

/// The shooter's input axes: walking on W/S and A/D (and the arrow keys), looking with the mouse, and the shot
/// power on the scroll wheel, one step per notch.
namespace ShooterAxes {

/// Binds the five axes on `input`; binding again changes nothing.
void Bind(engine::Input& input);

} // namespace ShooterAxes
} // namespace shooter
