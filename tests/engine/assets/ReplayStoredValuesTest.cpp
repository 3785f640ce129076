/*
 * Checks the optional stored and level fields of a replay: they survive Save and Load, fall back
 * to empty and 0 when the file lacks them, and are refused when they hold anything but whole
 * numbers in range. Write supplies the required fields, and a test adds only the text it is about.
 */
#include "engine/assets/Replay.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

class ReplayStoredValues : public ::testing::Test {
protected:
    void SetUp() override {
        // With the test's name beside the process id, tests have files of their own whether they
        // run in turn or as parallel processes.
        path_ =
            (fs::temp_directory_path() / ("cargorun-replay-" + std::to_string(getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json"))
                .string();
    }
    void TearDown() override { fs::remove(path_); }

    void Write(const std::string& tail) {
        // The tail lands between the last field and the closing brace, so unless it is empty it
        // must begin with a comma.
        std::ofstream(path_) << R"({"format": "cargorun-replay", "version": 1, "scene": "main", "seed": 1,
            "frameSeconds": 0.02, "frameCount": 3, "frames": [])"
                             << tail << "}";
    }

    std::string path_;
};

TEST_F(ReplayStoredValues, StartingValuesAndLevelRoundTrip) {
    Replay r;
    r.scene = "main";
    // INT_MAX and INT_MIN are the ends of the accepted range.
    r.stored = {{"cargorun.coins", 120}, {"cargorun.level", INT_MAX}, {"low", INT_MIN}};
    r.level = 4;
    std::string error;
    ASSERT_TRUE(r.Save(path_, &error)) << error;
    Replay back;
    // Load must replace the map, not merge into it, or this entry would make the comparison fail.
    back.stored = {{"left over", 1}};
    ASSERT_TRUE(Replay::Load(path_, back, &error)) << error;
    EXPECT_EQ(back.stored, r.stored);
    EXPECT_EQ(back.level, 4);
}

TEST_F(ReplayStoredValues, AReplayWithoutThemStartsFromTheDefaults) {
    Write("");
    Replay r;
    // Values set beforehand show that Load resets absent fields instead of leaving them alone.
    r.stored = {{"left over", 1}};
    r.level = 9;
    std::string error;
    ASSERT_TRUE(Replay::Load(path_, r, &error)) << error;
    EXPECT_TRUE(r.stored.empty());
    // 0 is what a missing level reads as, and a file may not state it: the next test refuses
    // "level": 0.
    EXPECT_EQ(r.level, 0);
}

TEST_F(ReplayStoredValues, ValuesAGameCouldNotHaveStoredAreRefused) {
    // 3000000000 is a whole number but above INT_MAX, 2147483647. Cut to 32 bits it would be
    // stored as -1294967296 instead of being refused.
    const std::pair<const char*, const char*> cases[] = {
        {R"(, "stored": [1, 2])", "stored: expected an object"},
        {R"(, "stored": {"coins": "12"})", "stored/coins: expected a whole number"},
        {R"(, "stored": {"coins": 12.5})", "stored/coins: expected a whole number"},
        {R"(, "stored": {"coins": 3000000000})", "stored/coins: expected a whole number"},
        {R"(, "stored": {"coins": -3000000000})", "stored/coins: expected a whole number"},
        {R"(, "stored": {"coins": null})", "stored/coins: expected a whole number"},
        {R"(, "level": 0)", "level: expected a whole number from 1"},
        {R"(, "level": "2")", "level: expected a whole number from 1"},
    };
    for (const auto& [tail, message] : cases) {
        SCOPED_TRACE(tail);
        Write(tail);
        Replay r;
        std::string error;
        EXPECT_FALSE(Replay::Load(path_, r, &error));
        EXPECT_NE(error.find(path_), std::string::npos) << error;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

} // namespace
} // namespace engine
