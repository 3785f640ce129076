#include "engine/core/Obfuscated.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace engine {
namespace {

TEST(Obfuscated, DecodesToTheLiteral) {
    struct Case {
        std::string decoded;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {CR_OBFUSCATE(""), ""},
        {CR_OBFUSCATE("a"), "a"},
        {CR_OBFUSCATE("VibratorEnable"), "VibratorEnable"},
        {CR_OBFUSCATE("Level "), "Level "},
        {CR_OBFUSCATE("Gr\xc3\xb6\xc3\x9f"
                      "e \x7f\x01"),
         "Gr\xc3\xb6\xc3\x9f"
         "e \x7f\x01"},
        {CR_OBFUSCATE("a longer text of more than sixty-four characters, so every key byte differs"),
         "a longer text of more than sixty-four characters, so every key byte differs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.decoded, c.expected);
    }
}

TEST(Obfuscated, EveryUseDecodesAgain) {
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(CR_OBFUSCATE("Player"), "Player");
}

TEST(Obfuscated, PlainTextIsNotInTheBinary) {
    // These literals are written only here, inside the macro; each is checked against its mirror image. Short
    // ones matter most: an optimiser folds a decode loop of up to about twenty bytes into constants.
    struct Case {
        std::string decoded;
        std::string mirrored;
    };
    const std::vector<Case> cases = {
        {CR_OBFUSCATE("Qz8#Mvk"), "kvM#8zQ"},
        {CR_OBFUSCATE("Jr5^Marmoset~"), "~tesomraM^5rJ"},
        {CR_OBFUSCATE("Vk4!Lighthouse^Xy7q"), "q7yX^esuohthgiL!4kV"},
        {CR_OBFUSCATE("Wp2%Quokka*Harbour|Zn6@Lantern"), "nretnaL@6nZ|ruobraH*akkouQ%2pW"},
    };

    std::ifstream in("/proc/self/exe", std::ios::binary);
    ASSERT_TRUE(in) << "cannot read the test binary";
    const std::string binary{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GT(binary.size(), 10000u);
    // A folded decode leaves the text in pieces of constants, so no six-byte piece may appear either.
    constexpr std::size_t kPiece = 6;
    for (const auto& c : cases) {
        ASSERT_EQ(std::string(c.decoded.rbegin(), c.decoded.rend()), c.mirrored);
        for (std::size_t i = 0; i + kPiece <= c.decoded.size(); ++i) {
            const std::string piece = c.decoded.substr(i, kPiece);
            EXPECT_EQ(binary.find(piece), std::string::npos) << "'" << piece << "' is in the binary as plain text";
        }
    }
}

} // namespace
} // namespace engine
