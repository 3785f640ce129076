#pragma once

#include "player/RuleSet.h"

#include <string>

namespace game::ProgressStrings {

/// Stored-settings key of the level number: the main game's (second rule set) by default, the classic mode's apart.
std::string LevelKey(RuleSet rules = RuleSet::Second);
/// Stored-settings key that is 1 once the bigger vehicle has been bought.
std::string UpgradeKey();
/// Stored-settings key of the coin balance.
std::string CoinKey();
/// The two fixed parts of a level resource name; the index follows them. Each rule set plays levels of its own.
std::string LevelResourceFolder(RuleSet rules);
std::string LevelResourceStem();
/// Text before the level number on a loader's label.
std::string LevelTextPrefix(RuleSet rules);
/// Text around the amount on a money label.
std::string MoneyLabelPrefix(RuleSet rules);
std::string MoneyLabelSuffix(RuleSet rules);

} // namespace game::ProgressStrings
