#include "progress/ProgressStrings.h"

#include "engine/core/Obfuscated.h"

namespace game::ProgressStrings {

std::string LevelKey(RuleSet rules) {
    // The main game's key predates the classic mode; stored progress keeps it.
    return rules == RuleSet::Second ? CR_OBFUSCATE("cargorun.level") : CR_OBFUSCATE("cargorun.classic.level");
}

std::string UpgradeKey() {
    return CR_OBFUSCATE("cargorun.upgrade");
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
    // The coin beside the label is a sprite, the wallet's own coin, so the text carries no money sign.
    return rules == RuleSet::First ? CR_OBFUSCATE("+") : CR_OBFUSCATE("+");
}

std::string MoneyLabelSuffix(RuleSet rules) {
    return rules == RuleSet::First ? CR_OBFUSCATE("") : CR_OBFUSCATE("");
}

} // namespace game::ProgressStrings
