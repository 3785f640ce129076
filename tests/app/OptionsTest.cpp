/*
 * Feeds argument lists to app::ParseOptions and checks either the filled options or the refusal
 * message. The tests go through Parse, which builds an argc and argv pair the way a process start
 * would and returns the verdict, the options and the error together. Accepted lists are checked
 * field by field, while refused ones sit in a table matched by a fragment of the message.
 */
#include "Options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Parsed {
    bool ok;
    app::Options options;
    std::string error;
};

Parsed Parse(std::vector<std::string> args) {
    // Slot 0 holds the program name, so {"--frames", "ten"} reaches the parser with argc 3. The
    // insertion has to come before the pointers are collected, since it can move the strings they
    // would point into.
    args.insert(args.begin(), "cargorun");
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    Parsed p;
    p.ok = app::ParseOptions(static_cast<int>(argv.size()), argv.data(), p.options, p.error);
    return p;
}

TEST(Options, ReadsValuesInBothGnuForms) {
    const Parsed p = Parse({"--headless", "--scene", "slice", "--frames=120", "--dt", "0.02", "--seed=7"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_TRUE(p.options.headless);
    EXPECT_EQ(p.options.scene, "slice");
    EXPECT_EQ(p.options.frames, 120);
    EXPECT_FLOAT_EQ(p.options.dt, 0.02f);
    EXPECT_EQ(p.options.seed, 7u);
}

TEST(Options, AutoplayCanPlayACountOfLevelsWithAFrameBudget) {
    const Parsed p = Parse({"--autoplay", "--levels", "24", "--level-frames=9000", "--dev-tools"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.levels, 24);
    EXPECT_EQ(p.options.levelFrames, 9000);
    EXPECT_TRUE(p.options.devTools);
}

TEST(Options, SizeOfAHeadlessRunReadsWidthByHeight) {
    const Parsed p = Parse({"--headless", "--size", "1080x2400"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.width, 1080);
    EXPECT_EQ(p.options.height, 2400);
}

TEST(Options, ValidateTakesFiles) {
    const Parsed p = Parse({"validate", "a.json", "b.json"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.command, "validate");
    EXPECT_EQ(p.options.files, (std::vector<std::string>{"a.json", "b.json"}));
}

TEST(Options, RefusesBadUsageWithAMessage) {
    struct Case {
        std::vector<std::string> args;
        const char* fragment;
    };
    // Numeric cases sit on or past the edge of what is accepted: zero, negative, not a number, or
    // half of a size. The others break rules between options, such as --levels without --autoplay.
    const std::vector<Case> cases = {
        {{"--frobnicate"}, "unrecognized option '--frobnicate'"},
        {{"--frames"}, "requires an argument"},
        {{"--frames", "ten"}, "invalid frame count"},
        {{"--frames", "-3"}, "invalid frame count"},
        {{"--dt", "0"}, "invalid frame time"},
        {{"--dt", "nan"}, "invalid frame time"},
        {{"--level", "0"}, "invalid level"},
        {{"--headless=yes"}, "doesn't allow an argument"},
        {{"validate"}, "needs at least one FILE"},
        {{"stray"}, "unexpected argument"},
        {{"--record", "a", "--replay", "b"}, "cannot be combined"},
        {{"--levels", "3"}, "--levels needs --autoplay"},
        {{"--autoplay", "--levels", "0"}, "invalid count"},
        {{"--autoplay", "--level-frames", "100"}, "--level-frames needs --levels"},
        {{"--dev-tools=1"}, "doesn't allow an argument"},
        {{"--size", "1080"}, "invalid size"},
        {{"--size", "1080x"}, "invalid size"},
        {{"--size", "0x1920"}, "invalid size"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        const Parsed p = Parse(c.args);
        EXPECT_FALSE(p.ok);
        // A substring is enough, so the rest of the message can be reworded without touching the
        // table.
        EXPECT_NE(p.error.find(c.fragment), std::string::npos) << p.error;
    }
}

} // namespace
