#pragma once

#include <string>

namespace game::UiStrings {

/// Node names that the panels' components classes look up below their panel.
std::string WinNextButtonName();
std::string FailRetryButtonName();
std::string LevelUpOptionImageName();
std::string LevelUpStatusImageName();
/// The text element below the won and failed panels that says how the level went.
std::string ResultLineName();

/// The won panel's result line: every item delivered, or how many were and how many are left.
std::string WinResultText(int delivered, int left);
/// The failed panel's result line.
std::string FailResultText(int delivered, int target);
/// The buy button's label: affordable, short of coins by `missing`, or owned.
std::string BuyLabel();
std::string BuyMissingLabel(int missing);
std::string BuyOwnedLabel();

/// The notice's lines while failed settings writes wait to be retried, and when none can be saved in this run.
std::string SaveRetryingText();
std::string SaveImpossibleText();

} // namespace game::UiStrings
