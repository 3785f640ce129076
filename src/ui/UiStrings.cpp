/*
 * Supplies the node names that panels search for and the lines they show, built anew on each call.
 * UIPanel::FindBelow compares names with ==, so a name changed here must change on the nodes too.
 */
#include "ui/UiStrings.h"

#include "engine/core/Obfuscated.h"

namespace game::UiStrings {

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

std::string ResultLineName() {
    return CR_OBFUSCATE("Subtitle");
}

// With 5 delivered and 0 left it gives "All 5 items delivered!"; with 3 and 2, "3 delivered, 2
// left behind". A negative count left reads as none.
std::string WinResultText(int delivered, int left) {
    if (left <= 0)
        return CR_OBFUSCATE("All ") + std::to_string(delivered) + CR_OBFUSCATE(" items delivered!");
    return std::to_string(delivered) + CR_OBFUSCATE(" delivered, ") + std::to_string(left) +
           CR_OBFUSCATE(" left behind");
}

// 3 delivered of a target of 5 gives "3 of 5 delivered".
std::string FailResultText(int delivered, int target) {
    // The panel's title says why the level ended; this line says how far the run got.
    return std::to_string(delivered) + CR_OBFUSCATE(" of ") + std::to_string(target) + CR_OBFUSCATE(" delivered");
}

std::string BuyLabel() {
    return CR_OBFUSCATE("BUY");
}

std::string BuyMissingLabel(int missing) {
    return CR_OBFUSCATE("NEED ") + std::to_string(missing);
}

std::string BuyOwnedLabel() {
    return CR_OBFUSCATE("OWNED");
}

std::string SaveRetryingText() {
    return CR_OBFUSCATE("Progress is not being saved right now");
}

std::string SaveImpossibleText() {
    return CR_OBFUSCATE("Progress cannot be saved on this device");
}

} // namespace game::UiStrings
