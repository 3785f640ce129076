#pragma once

#include <string>

namespace game::ui_strings {

/// Node names that the panels' components classes look up below their panel.
std::string WinNextButtonName();
std::string FailRetryButtonName();
std::string LevelUpOptionImageName();
std::string LevelUpStatusImageName();

} // namespace game::ui_strings
