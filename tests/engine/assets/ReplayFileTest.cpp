/*
 * Checks that a replay file loads into a Replay, saves and loads back the same, and that a
 * malformed file is refused with one error line that says where the trouble is. GoodFields holds a
 * valid file as pairs of key and raw JSON, and ReplayText joins them with at most one value
 * swapped or left out, so a text built this way differs from a valid file in a single place. The
 * fixture writes the text to a temporary file and passes that to Replay::Load. The table at the
 * end runs one refusal test over its broken texts.
 */
#include "engine/assets/Replay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

/// A valid replay's fields as raw JSON text, in file order.
std::vector<std::pair<std::string, std::string>> GoodFields() {
    // Frame 10 equals frameCount, so the good file also covers the highest frame number accepted;
    // the table below shows 11 refused. An event is the array [type, code, down, x, y].
    return {{"format", R"("cargorun-replay")"},
            {"version", "1"},
            {"scene", R"("main")"},
            {"seed", "7"},
            {"frameSeconds", "0.02"},
            {"frameCount", "10"},
            {"frames", R"([{"frame": 3, "events": [[1, 0, true, 540.0, 960.5]]}, {"frame": 10, "events": []}])"}};
}

/// The valid replay with one field's value replaced (or left out when `value` is empty).
std::string ReplayText(const std::string& key = "", const std::string& value = "") {
    // A key that matches no field, such as the default empty one, leaves the valid text as it is.
    // The value goes in as raw JSON, so a string has to bring its own quotes.
    std::string text = "{";
    for (const auto& [k, v] : GoodFields()) {
        // An empty value drops the field together with its key, which is how the "missing format"
        // case is made.
        if (k == key && value.empty())
            continue;
        // A size above 1 means that a field already follows the brace. Asking the text instead of
        // a loop index keeps the commas right when the first field, format, is left out.
        text += std::string(text.size() > 1 ? ", " : "") + "\"" + k + "\": " + (k == key ? value : v);
    }
    return text + "}";
}

class ReplayFile : public ::testing::Test {
protected:
    // Runs after a failed assertion too. For a path with no file, remove only returns false.
    ~ReplayFile() override { std::filesystem::remove(path_); }
    bool Load(const std::string& text, Replay& out, std::string* error) {
        // The unnamed stream closes at the end of this statement, so the text is written out
        // before Load opens the file. Opening it also empties whatever an earlier test or Save
        // left at the same path.
        std::ofstream(path_) << text;
        return Replay::Load(path_, out, error);
    }
    // The process id keeps test processes that run side by side apart. Tests within one process
    // use the path one after another.
    const std::string path_ =
        (std::filesystem::temp_directory_path() / ("cargorun-replay-" + std::to_string(::getpid()) + ".json")).string();
};

TEST_F(ReplayFile, SavedReplayLoadsBackTheSame) {
    Replay first;
    std::string error;
    ASSERT_TRUE(Load(ReplayText(), first, &error)) << error;
    EXPECT_EQ(first.scene, "main");
    EXPECT_EQ(first.seed, 7u);
    EXPECT_EQ(first.frameCount, 10);
    ASSERT_EQ(first.frames.size(), 2u);
    // frames is keyed by frame number, not by position: two entries are stored, yet the event is
    // found under 3.
    ASSERT_EQ(first.frames.at(3).size(), 1u);
    // The 1 at the head of the event array reads back as MouseButton, and the 960.5 at its end as
    // value.y.
    EXPECT_EQ(first.frames.at(3)[0].type, InputEvent::Type::MouseButton);
    EXPECT_FLOAT_EQ(first.frames.at(3)[0].value.y, 960.5f);

    // Overwrites the hand-written file, so the second load reads what Save produced and not the
    // starting text.
    ASSERT_TRUE(first.Save(path_, &error)) << error;
    Replay second;
    ASSERT_TRUE(Replay::Load(path_, second, &error)) << error;
    EXPECT_EQ(second.frameCount, first.frameCount);
    EXPECT_EQ(second.frames.at(3)[0].value.x, first.frames.at(3)[0].value.x);
}

TEST_F(ReplayFile, SeedsUseAllSixtyFourBits) {
    Replay r;
    std::string error;
    // This is 2^64 - 1. A double would round it to 2^64 and a signed 64-bit integer ends at 2^63 -
    // 1, so the seed has to be read as unsigned.
    ASSERT_TRUE(Load(ReplayText("seed", "18446744073709551615"), r, &error)) << error;
    EXPECT_EQ(r.seed, 18446744073709551615u);
}

struct HostileReplay {
    // Becomes the test's name through the function at the end of the table, so labels must still
    // differ once spaces and punctuation have turned into underscores.
    const char* label;
    std::string text;
    /// Expected in the one line, after the file's name.
    const char* fragment;
};

class HostileReplays : public ReplayFile, public ::testing::WithParamInterface<HostileReplay> {};

TEST_P(HostileReplays, RefusedInOneLine) {
    const HostileReplay& c = GetParam();
    Replay r;
    r.scene = "untouched";
    std::string error;
    EXPECT_FALSE(Load(c.text, r, &error));
    // With a start position of 0, rfind can match only at the front, so this checks that the line
    // begins with the path.
    EXPECT_EQ(error.rfind(path_ + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    // Keeps a message from quoting the offending text at length; the deep nesting case alone holds
    // 100000 characters.
    EXPECT_LT(error.size(), path_.size() + 300) << error;
    // A refused file changes nothing of the replay it was loaded into.
    EXPECT_EQ(r.scene, "untouched");
}

// Places in the fragments count from 0, so /frames/0/events/0/4 is the y of the first event of the
// first entry. 4294967296 is 2^32 and would turn into an acceptable 0 if cut to 32 bits. 1e39 fits
// a double but exceeds a float's maximum of about 3.4e38. 1e309 exceeds a double too, so reading
// the number itself fails and its fragment carries no field path.
INSTANTIATE_TEST_SUITE_P(
    Table, HostileReplays,
    ::testing::Values(
        HostileReplay{"format of the wrong type", ReplayText("format", "1"),
                      "at /format: expected \"cargorun-replay\", found int 1"},
        HostileReplay{"unknown format", ReplayText("format", R"("cargorun-scene")"),
                      "at /format: expected \"cargorun-replay\", found string \"cargorun-scene\""},
        HostileReplay{"missing format", ReplayText("format", ""), "at /: missing \"format\""},
        HostileReplay{"version of the wrong type", ReplayText("version", R"({"major": 1})"),
                      "at /version: expected version 1 (int), found object"},
        HostileReplay{"newer version", ReplayText("version", "2"), "at /version: version 2 is newer"},
        HostileReplay{"older version", ReplayText("version", "0"), "at /version: expected version 1, found int 0"},
        HostileReplay{"scene of the wrong type", ReplayText("scene", "[]"), "at /scene: expected scene name"},
        HostileReplay{"negative seed", ReplayText("seed", "-1"), "at /seed: expected int from 0 to"},
        HostileReplay{"frame time of zero", ReplayText("frameSeconds", "0"),
                      "at /frameSeconds: expected frame time above 0 and at most 1 second, found int 0"},
        HostileReplay{"frame time beyond a float", ReplayText("frameSeconds", "1e39"),
                      "at /frameSeconds: expected finite float"},
        HostileReplay{"negative frame count", ReplayText("frameCount", "-1"),
                      "at /frameCount: expected int from 0 to 2147483647, found int -1"},
        HostileReplay{"frame count beyond an int", ReplayText("frameCount", "4294967296"),
                      "at /frameCount: expected int from 0 to 2147483647"},
        HostileReplay{"frame count of the wrong type", ReplayText("frameCount", R"("10")"),
                      "at /frameCount: expected int from 0 to 2147483647, found string \"10\""},
        HostileReplay{"frames of the wrong type", ReplayText("frames", "{}"), "at /frames: expected array of frames"},
        HostileReplay{"frame after the last", ReplayText("frames", R"([{"frame": 11, "events": []}])"),
                      "at /frames/0/frame: expected int from 0 to 10, found int 11"},
        HostileReplay{"frame that is not an object", ReplayText("frames", "[3]"),
                      "at /frames/0: expected frame {\"frame\", \"events\"}, found int 3"},
        HostileReplay{"unknown event type", ReplayText("frames", R"([{"frame": 1, "events": [[9, 0, true, 0, 0]]}])"),
                      "at /frames/0/events/0/0: expected int from 0 to 8, found int 9"},
        HostileReplay{"event code beyond an int",
                      ReplayText("frames", R"([{"frame": 1, "events": [[0, 18446744073709551615, true, 0, 0]]}])"),
                      "at /frames/0/events/0/1: expected int from -2147483648 to 2147483647"},
        HostileReplay{"event flag of the wrong type",
                      ReplayText("frames", R"([{"frame": 1, "events": [[0, 1, 1, 0, 0]]}])"),
                      "at /frames/0/events/0/2: expected bool, found int 1"},
        HostileReplay{"event position beyond a float",
                      ReplayText("frames", R"([{"frame": 1, "events": [[2, 0, false, 0, 1e39]]}])"),
                      "at /frames/0/events/0/4: expected finite float"},
        HostileReplay{"short event", ReplayText("frames", R"([{"frame": 1, "events": [[2, 0]]}])"),
                      "at /frames/0/events/0: expected event [type, code, down, x, y], found array of 2"},
        HostileReplay{"number beyond a double", ReplayText("frameSeconds", "1e309"), "number overflow"},
        HostileReplay{"nested too deeply", std::string(100000, '['), "nested too deeply"}),
    [](const ::testing::TestParamInfo<HostileReplay>& param) {
        // GoogleTest takes only letters, digits and underscores here, so "negative seed" becomes
        // negative_seed. The cast is needed because isalnum is undefined for negative char values.
        std::string n = param.param.label;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

} // namespace
} // namespace engine
