#include "ui/UiStrings.h"

#include "engine/core/Obfuscated.h"

namespace game::ui_strings {

std::string WinNextButtonName() {
    return CR_OBFUSCATE("NextButton");
}

std::string FailRetryButtonName() {
    return CR_OBFUSCATE("RetryButton");
}

std::string LevelUpOptionImageName() {
    return CR_OBFUSCATE("OptionImage");
}

std::string LevelUpStatusImageName() {
    return CR_OBFUSCATE("StatusImage");
}

} // namespace game::ui_strings
