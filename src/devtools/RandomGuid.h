#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace devtools {

/// A new random version-4 GUID in its 36-character lowercase hyphenated form (8-4-4-4-12 hexadecimal digits).
/// Unique across presses and across runs, whatever the world's seed.
std::string NewRandomGuid();

/// The version-4 GUID of 16 random bytes: the version and variant bits are set, the other 122 bits kept.
std::string FormatGuidV4(std::array<std::uint8_t, 16> bytes);

} // namespace devtools
