#include "devtools/RandomGuid.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

namespace devtools {
namespace {

const std::regex& GuidForm() {
    static const std::regex form("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    return form;
}

TEST(RandomGuid, FormatSetsVersionAndVariantAndKeepsTheOtherBits) {
    struct Case {
        std::array<std::uint8_t, 16> bytes;
        std::string expected;
    };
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
        EXPECT_TRUE(std::regex_match(text, GuidForm()));
    }
}

TEST(RandomGuid, EveryNewGuidIsWellFormedAndUnique) {
    std::set<std::string> seen;
    for (int i = 0; i < 2000; ++i) {
        const std::string guid = NewRandomGuid();
        ASSERT_EQ(guid.size(), 36u);
        ASSERT_TRUE(std::regex_match(guid, GuidForm())) << guid;
        ASSERT_TRUE(seen.insert(guid).second) << "repeated " << guid;
    }
}

} // namespace
} // namespace devtools
