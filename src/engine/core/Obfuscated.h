#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

/// A string literal stored XOR-enciphered in the binary and deciphered on use. The key mixes the length and a
/// per-use salt, so equal strings at different places do not share bytes.
template <std::size_t N, std::uint32_t Salt>
class ObfuscatedString {
public:
    consteval ObfuscatedString(const char (&text)[N]) {
        for (std::size_t i = 0; i < N; ++i)
            data_[i] = static_cast<char>(text[i] ^ KeyAt(i));
    }
    std::string Decode() const {
        // Read through volatile: otherwise an optimiser folds the whole loop and emits the plain text as a constant.
        const volatile char* cipher = data_.data();
        std::string out(N - 1, '\0');
        for (std::size_t i = 0; i + 1 < N; ++i)
            out[i] = static_cast<char>(cipher[i] ^ KeyAt(i));
        return out;
    }

private:
    static constexpr char KeyAt(std::size_t i) {
        std::uint32_t x = Salt * 2654435761u + static_cast<std::uint32_t>(i) * 40503u + static_cast<std::uint32_t>(N);
        x ^= x >> 13;
        x *= 0x5bd1e995u;
        x ^= x >> 15;
        // Never zero, so no byte of the cipher text equals the plain text.
        return static_cast<char>((x & 0x7Fu) | 0x80u);
    }
    std::array<char, N> data_{};
};

} // namespace engine

/// Deciphers a literal kept enciphered in the binary; yields a std::string.
#define CR_OBFUSCATE(literal)                                                                                          \
    ([]() {                                                                                                            \
        static constexpr ::engine::ObfuscatedString<sizeof(literal),                                                   \
                                                    static_cast<std::uint32_t>(__LINE__ * 7919u + __COUNTER__)>        \
            cipher(literal);                                                                                           \
        return cipher.Decode();                                                                                        \
    }())
