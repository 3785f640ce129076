/*
 * Hands out node tags by value, so callers own the strings they get.
 */
#include "player/PlayerStrings.h"

#include "engine/core/Obfuscated.h"

namespace game::PlayerStrings {

std::string CameraTag() {
    return CR_OBFUSCATE("GameCamera");
}

std::string ObstacleTag() {
    return CR_OBFUSCATE("Obstacle");
}

} // namespace game::PlayerStrings
