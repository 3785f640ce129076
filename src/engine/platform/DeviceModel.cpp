/*
 * Asks the operating system for the machine's model, through one branch chosen at compile time,
 * and trims the answer. When the query fails, the text is blank or the platform has no branch, the
 * model stays empty and SDL's platform name is returned instead.
 */
#include "engine/platform/DeviceModel.h"

#include <SDL.h>

#include <fstream>

#if defined(__APPLE__)
#include <TargetConditionals.h>
#include <sys/sysctl.h>
#elif defined(__ANDROID__)
#include <sys/system_properties.h>
#endif

namespace engine::platform {

namespace {
std::string Trim(std::string s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

[[maybe_unused]] std::string ReadLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return Trim(line);
}
} // namespace

std::string PlatformDeviceModel() {
    std::string model;
#if defined(__APPLE__)
#if TARGET_OS_IPHONE
    const char* key = "hw.machine";
#else
    const char* key = "hw.model";
#endif
    char buffer[128] = {};
    // One byte is held back from the size, so the zero-filled buffer still ends in a terminator
    // when the name fills it.
    size_t size = sizeof(buffer) - 1;
    if (sysctlbyname(key, buffer, &size, nullptr, 0) == 0)
        model = Trim(buffer);
#elif defined(__ANDROID__)
    char buffer[PROP_VALUE_MAX] = {};
    if (__system_property_get("ro.product.model", buffer) > 0)
        model = Trim(buffer);
#elif defined(__linux__)
    const std::string vendor = ReadLine("/sys/class/dmi/id/sys_vendor");
    const std::string product = ReadLine("/sys/class/dmi/id/product_name");
    // An unreadable file gives an empty half, and this trim then removes the joining space.
    model = Trim(vendor + " " + product);
#endif
    return model.empty() ? std::string(SDL_GetPlatform()) : model;
}

} // namespace engine::platform
