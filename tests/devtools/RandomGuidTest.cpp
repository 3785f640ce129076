/*
 * Checks that sixteen given bytes become GUID text with only the version and variant bits forced,
 * and that freshly made GUIDs are well formed and do not repeat.
 */
#include "devtools/RandomGuid.h"

#include "GuidForm.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace devtools {
namespace {

TEST(RandomGuid, FormatSetsVersionAndVariantAndKeepsTheOtherBits) {
    struct Case {
        std::array<std::uint8_t, 16> bytes;
        std::string expected;
    };
    // In the second case byte 6 goes from ff to 4f and byte 8 from ff to bf. In the third cd
    // becomes 4d and 01 becomes 81, so the low bits survive.
    const std::vector<Case> cases = {
        {{}, "00000000-0000-4000-8000-000000000000"},
        {{0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff},
         "ffffffff-ffff-4fff-bfff-ffffffffffff"},
        {{0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef, 0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef},
         "01234567-89ab-4def-8123-456789abcdef"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        const std::string text = FormatGuidV4(c.bytes);
        EXPECT_EQ(text, c.expected);
        EXPECT_TRUE(testing::IsGuidV4(text));
    }
}

TEST(RandomGuid, EveryNewGuidIsWellFormedAndUnique) {
    std::set<std::string> seen;
    for (int i = 0; i < 2000; ++i) {
        const std::string guid = NewRandomGuid();
        ASSERT_EQ(guid.size(), 36u);
        ASSERT_TRUE(testing::IsGuidV4(guid)) << guid;
        // insert reports false in second when the set already holds the text.
        ASSERT_TRUE(seen.insert(guid).second) << "repeated " << guid;
    }
}

} // namespace
} // namespace devtools
