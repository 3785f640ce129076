/*
 * Supplies the axis names and the power label texts. ShooterAxes binds and Playershoot reads
 * through the same functions, so the names cannot drift apart.
 */
#include "shooter/ShooterStrings.h"

#include "engine/core/Obfuscated.h"

namespace shooter::ShooterStrings {

// The only place in this folder that holds enciphered literals.

std::string ForwardAxis() {
    return CR_OBFUSCATE("Walk Ahead");
}
std::string SidewaysAxis() {
    return CR_OBFUSCATE("Walk Aside");
}
std::string LookHorizontalAxis() {
    return CR_OBFUSCATE("Look Across");
}
std::string LookVerticalAxis() {
    return CR_OBFUSCATE("Look Updown");
}
std::string PowerAxis() {
    return CR_OBFUSCATE("Shot Power");
}

// Begins with a space because it directly follows the number: "2 shot power - scroll to change".
std::string StartPowerSuffix() {
    return CR_OBFUSCATE(" shot power - scroll to change");
}
std::string ChangedPowerSuffix() {
    return CR_OBFUSCATE(" shot power");
}

} // namespace shooter::ShooterStrings
