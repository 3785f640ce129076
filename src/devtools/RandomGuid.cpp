#include "devtools/RandomGuid.h"

#include <chrono>
#include <exception>
#include <random>

namespace devtools {

namespace {

// Not the world's random source: that one is seeded and replays identically, so two runs with one seed would
// name their screenshots alike and the second would overwrite the first. The operating system's entropy seeds a
// generator of our own once; the clock still separates runs where no entropy device exists.
std::mt19937_64& Generator() {
    static std::mt19937_64 generator = [] {
        std::array<std::uint32_t, 8> words{};
        try {
            std::random_device device;
            for (auto& w : words)
                w = device();
        } catch (const std::exception&) {
        }
        const auto now = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
        const auto tick = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        words[0] ^= static_cast<std::uint32_t>(now);
        words[1] ^= static_cast<std::uint32_t>(now >> 32);
        words[2] ^= static_cast<std::uint32_t>(tick);
        words[3] ^= static_cast<std::uint32_t>(tick >> 32);
        std::seed_seq seed(words.begin(), words.end());
        return std::mt19937_64(seed);
    }();
    return generator;
}

} // namespace

std::string NewRandomGuid() {
    std::array<std::uint8_t, 16> bytes{};
    auto& generator = Generator();
    for (size_t i = 0; i < bytes.size(); i += 8) {
        const std::uint64_t word = generator();
        for (size_t b = 0; b < 8; ++b)
            bytes[i + b] = static_cast<std::uint8_t>(word >> (8 * b));
    }
    return FormatGuidV4(bytes);
}

std::string FormatGuidV4(std::array<std::uint8_t, 16> bytes) {
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0Fu) | 0x40u); // version 4: random
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3Fu) | 0x80u); // variant 10xx: RFC 4122
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0x0Fu];
    }
    return text;
}

} // namespace devtools
