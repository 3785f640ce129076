#pragma once

#include <string>

namespace engine {

/// The folder for stored settings and screenshots: `$XDG_DATA_HOME/cargorun`, else `$HOME/.local/share/cargorun`.
/// A relative or empty `XDG_DATA_HOME` is ignored, as the XDG rules ask; empty when neither variable helps.
std::string DefaultDataFolder();

/// The settings database inside a data folder.
std::string SettingsPath(const std::string& dataFolder);

} // namespace engine
