#pragma once

#include <string>

namespace game::player_strings {

/// Tag of the camera node that the first rule set's follow camera moves and the level loaders fit to the screen.
std::string CameraTag();

} // namespace game::player_strings
