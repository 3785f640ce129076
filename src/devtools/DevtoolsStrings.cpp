#include "devtools/DevtoolsStrings.h"

#include "engine/core/Obfuscated.h"

namespace devtools::DevtoolsStrings {

// The only place in this folder that holds enciphered literals.

std::string SizeSeparator() {
    return CR_OBFUSCATE("x");
}

// The default data folder is $XDG_DATA_HOME/cargorun or ~/.local/share/cargorun (engine/store/DataFolder.cpp):
// replacing its last segment by "cargorun/screenshots/<product>_<size>" keeps the folder and nests the screenshots
// in it. A --data-dir whose path has no such segment keeps the screenshots in the data folder itself.
std::string ReplacedSegment() {
    return CR_OBFUSCATE("cargorun");
}
std::string FolderPrefix() {
    return CR_OBFUSCATE("cargorun/screenshots/");
}
std::string ProductSeparator() {
    return CR_OBFUSCATE("_");
}

std::string NameSeparator() {
    return CR_OBFUSCATE("_");
}
std::string FileSuffix() {
    return CR_OBFUSCATE(".png");
}
std::string PathSeparator() {
    return CR_OBFUSCATE("/");
}

std::string LogTextBeforeName() {
    return CR_OBFUSCATE("Screenshot ");
}
std::string LogTextBeforeFolder() {
    return CR_OBFUSCATE(" into ");
}
std::string LogTextBeforeCount() {
    return CR_OBFUSCATE(", file no. ");
}

} // namespace devtools::DevtoolsStrings
