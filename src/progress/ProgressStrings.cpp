#include "progress/ProgressStrings.h"

#include "engine/core/Obfuscated.h"

namespace game::progress_strings {

std::string LevelKey() {
    return CR_OBFUSCATE("cargorun.level");
}

std::string CoinKey() {
    return CR_OBFUSCATE("cargorun.coins");
}

std::string LevelResourceFolder(RuleSet rules) {
    return rules == RuleSet::First ? CR_OBFUSCATE("classic/") : CR_OBFUSCATE("levels/");
}

std::string LevelResourceStem() {
    return CR_OBFUSCATE("Level");
}

std::string LevelTextPrefix(RuleSet rules) {
    return rules == RuleSet::First ? CR_OBFUSCATE("Level ") : CR_OBFUSCATE("LEVEL ");
}

std::string MoneyLabelPrefix(RuleSet rules) {
    return rules == RuleSet::First ? CR_OBFUSCATE("+") : CR_OBFUSCATE("+$");
}

std::string MoneyLabelSuffix(RuleSet rules) {
    return rules == RuleSet::First ? CR_OBFUSCATE("$") : CR_OBFUSCATE("");
}

} // namespace game::progress_strings
