#pragma once

#include <string>

namespace game::PlayerStrings {

/// Tag of the camera node that the first rule set's follow camera moves and the level loaders fit to the screen.
std::string CameraTag();
/// Tag of scenery whose solid colliders keep the vehicle out (rocks, fences, walls, buildings, tree trunks).
std::string ObstacleTag();

} // namespace game::PlayerStrings
