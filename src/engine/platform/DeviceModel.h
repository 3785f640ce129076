#pragma once

#include <string>

namespace engine::platform {

/// The device model as the platform names it: "iPhone10,3" on iOS, the product model on Android, the machine's
/// vendor and product on desktops; SDL's platform name when nothing better is known.
std::string PlatformDeviceModel();

} // namespace engine::platform
