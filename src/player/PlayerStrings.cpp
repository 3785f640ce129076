#include "player/PlayerStrings.h"

#include "engine/core/Obfuscated.h"

namespace game::player_strings {

std::string CameraTag() {
    return CR_OBFUSCATE("GameCamera");
}

std::string ObstacleTag() {
    return CR_OBFUSCATE("Obstacle");
}

} // namespace game::player_strings
