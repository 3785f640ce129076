#include "player/PlayerStrings.h"

#include "engine/core/Obfuscated.h"

namespace game::player_strings {

std::string CameraTag() {
    return CR_OBFUSCATE("GameCamera");
}

} // namespace game::player_strings
