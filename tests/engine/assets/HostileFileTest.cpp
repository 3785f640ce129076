// Files written to break the loader: each must be refused whole, in one line naming the file, the JSON path and
// what was expected, without a crash, a hang or runaway memory.

#include "TempAssets.h"
#include "TestWorld.h"
#include "engine/assets/Reflect.h"
#include "engine/assets/SceneLoader.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

enum class Mood { Calm, Busy };
// The argument only selects the overload. The count sets the accepted range: 2 allows 0 and 1, as
// the expected messages for mood say, so a value added to Mood needs a higher count here.
constexpr int EnumCount(Mood) {
    return 2;
}

// Its fields cover different checks: the full int range, the float range, an enumeration and an
// int with an upper bound.
class HostileSample final : public Component {
public:
    int count = 0;
    float speed = 1.0f;
    Mood mood = Mood::Calm;
    int copies = 0;
};

void RegisterHostileSample() {
    // The static local runs the lambda once per process, however many tests ask for the
    // registration.
    static const bool done = [] {
        // AtMost applies to the field named just before it. A copies value of 100000 is refused as
        // above 100, while count is held only to the range of an int.
        RegisterComponent<HostileSample>("HostileSample")
            .Field("count", &HostileSample::count)
            .Field("speed", &HostileSample::speed)
            .Field("mood", &HostileSample::mood)
            .Field("copies", &HostileSample::copies)
            .AtMost(100);
        return true;
    }();
    (void)done;
}

// One row of the table. When limits is left out the loader's defaults apply, and only the row
// about the node budget sets its own.
struct HostileFile {
    const char* label;
    std::string scene;
    /// Template resources written for the case: name, text.
    std::vector<std::pair<std::string, std::string>> templates;
    /// Expected in the one line, after the file's name.
    std::string fragment;
    LoadLimits limits{};
};

// The text is spliced in as it is, so it must be valid JSON members. A bad value is then reported
// at /nodes/0/components/0/ followed by the field's name.
std::string Sample(const std::string& fields) {
    return R"({"nodes": [{"name": "A", "components": [{"type": "HostileSample", )" + fields + "}]}]}";
}

// Nested(2) gives {"nodes": [[[]]]}: two arrays inside the node list. A small count is well-formed
// JSON with an array where a node belongs, and a huge one tests the depth limit.
std::string Nested(int levels) {
    return R"({"nodes": [)" + std::string(static_cast<size_t>(levels), '[') +
           std::string(static_cast<size_t>(levels), ']') + "]}";
}

/// Template Chain<level> holds `fanOut` copies of Chain<level + 1>; the last level is a single node.
std::vector<std::pair<std::string, std::string>> Chain(int levels, int fanOut) {
    std::vector<std::pair<std::string, std::string>> files;
    for (int level = 0; level < levels; ++level) {
        std::string children;
        // The second condition leaves the last level without children, so no file refers to a
        // template that was not written. Chain(3, 10) unfolds to 1 + 10 + 100 = 111 nodes and
        // Chain(4, 10) to 1111, from only a few short files.
        for (int i = 0; i < fanOut && level + 1 < levels; ++i)
            children +=
                std::string(i ? ", " : "") + R"({"template": "hostile/Chain)" + std::to_string(level + 1) + "\"}";
        files.emplace_back("hostile/Chain" + std::to_string(level),
                           R"({"nodes": [{"name": "C", "children": [)" + children + "]}]}");
    }
    return files;
}

class HostileFiles : public ::testing::TestWithParam<HostileFile> {
protected:
    // The type must be known before a row is loaded. Otherwise the rows built with Sample would be
    // refused for an unknown component and not for the value they test.
    void SetUp() override { RegisterHostileSample(); }
    testing::TempAssets assets;
    testing::TestWorld tw;
};

TEST_P(HostileFiles, RefusedWholeInOneLine) {
    const HostileFile& c = GetParam();
    for (const auto& [name, text] : c.templates)
        assets.WriteResource(name, text);
    // A node from before the load shows that a refusal leaves the world as it was: it must still
    // be the only root afterwards.
    tw.world().CreateNode("Existing");
    const LoadResult r = SceneLoader::LoadText(tw.world(), c.scene, "hostile.json", nullptr, c.limits);
    ASSERT_FALSE(r.ok);
    const std::string line = r.error.ToString();
    // rfind with position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(line.rfind("hostile.json: ", 0), 0u) << line;
    EXPECT_NE(line.find(c.fragment), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    // Bounded by the template nesting, which each level of it names.
    EXPECT_LT(line.size(), 1000u) << line;
    ASSERT_EQ(tw.world().Roots().size(), 1u);
    // One more frame is run before counting, so a component left over from the refused scene would
    // show up in a world that has moved on.
    tw.Step();
    EXPECT_EQ(tw.world().LiveComponentCount(), 0);
}

const std::string kLongName = std::string(100000, 'x') + "\n";

// The numbers sit just past different limits. 1e309 exceeds a double and is refused by the JSON
// parser, without a path. 1e39 fits a double but not a float, whose maximum is about 3.4e38, so
// the field check refuses it and names the path. -2147483649 is one below the smallest int. The \n
// inside the raw strings is a JSON escape that decodes to a real line break, which the message
// must show escaped to stay on one line. Chain(4, 10) would make 1111 nodes against a budget of
// 500.
INSTANTIATE_TEST_SUITE_P(
    Table, HostileFiles,
    ::testing::Values(
        HostileFile{"number beyond a double",
                    R"({"nodes": [{"name": "A", "position": [1e309, 0, 0]}]})",
                    {},
                    "not valid JSON: number overflow parsing '1e309'"},
        HostileFile{"number beyond a float",
                    Sample(R"("speed": 1e39)"),
                    {},
                    "at /nodes/0/components/0/speed: expected finite float within the float range, found float"},
        HostileFile{"vector beyond a float",
                    R"({"nodes": [{"name": "A", "position": [0, -3.5e38, 0]}]})",
                    {},
                    "at /nodes/0/position: expected Vector3 [x, y, z] of finite numbers within the float range"},
        HostileFile{"integer beyond 64 signed bits",
                    Sample(R"("count": 18446744073709551615)"),
                    {},
                    "at /nodes/0/components/0/count: expected int from -2147483648 to 2147483647, found int "
                    "18446744073709551615"},
        HostileFile{"integer beyond an int",
                    Sample(R"("count": -2147483649)"),
                    {},
                    "at /nodes/0/components/0/count: expected int from -2147483648 to 2147483647"},
        HostileFile{"enumeration past its last value",
                    Sample(R"("mood": 2)"),
                    {},
                    "at /nodes/0/components/0/mood: expected int (enumeration, 0 to 1), found int 2"},
        HostileFile{"negative enumeration",
                    Sample(R"("mood": -1)"),
                    {},
                    "at /nodes/0/components/0/mood: expected int (enumeration, 0 to 1), found int -1"},
        HostileFile{"count above its bound",
                    Sample(R"("copies": 100000)"),
                    {},
                    "at /nodes/0/components/0/copies: expected int, at most 100, found int 100000"},
        HostileFile{"unknown format",
                    R"({"format": "cargorun-replay", "version": 1, "nodes": []})",
                    {},
                    "at /format: expected \"cargorun-scene\", found string \"cargorun-replay\""},
        HostileFile{"format of the wrong type",
                    R"({"format": 1, "nodes": []})",
                    {},
                    "at /format: expected \"cargorun-scene\", found int 1"},
        HostileFile{"newer version",
                    R"({"format": "cargorun-scene", "version": 2, "nodes": []})",
                    {},
                    "at /version: version 2 is newer than this game reads (1)"},
        HostileFile{"version beyond 64 signed bits",
                    R"({"version": 18446744073709551615, "nodes": []})",
                    {},
                    "at /version: version 18446744073709551615 is newer"},
        HostileFile{"version of the wrong type",
                    R"({"version": "1", "nodes": []})",
                    {},
                    "at /version: expected version 1 (int), found string \"1\""},
        HostileFile{"older version", R"({"version": 0, "nodes": []})", {}, "at /version: expected version 1"},
        HostileFile{"long name with a line break",
                    R"({"nodes": [{"name": "A", "components": [{"type": ")" + std::string(100000, 'x') + R"(\n"}]}]})",
                    {},
                    "at /nodes/0/components/0/type: unknown component \"xxxx"},
        HostileFile{"key with a line break",
                    R"({"nodes": [{"name": "A", "na\nme": 1}]})",
                    {},
                    "at /nodes/0/na\\nme: unknown node key \"na\\nme\""},
        HostileFile{"long key",
                    R"({"nodes": [{"name": "A", ")" + std::string(100000, 'k') + R"(": 1}]})",
                    {},
                    "at /nodes/0/kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk...: unknown node key"},
        HostileFile{"template nested too deeply",
                    R"({"nodes": [{"template": "hostile/Deep"}]})",
                    {{"hostile/Deep", Nested(100000)}},
                    "hostile/Deep.json: JSON nested too deeply"},
        HostileFile{"template value that is not a node",
                    R"({"nodes": [{"template": "hostile/Wrong"}]})",
                    {{"hostile/Wrong", Nested(100)}},
                    "expected node object, found array of 1"},
        HostileFile{"templates multiplying past the node budget", R"({"nodes": [{"template": "hostile/Chain0"}]})",
                    Chain(4, 10), "more than 500 nodes (templates included)", LoadLimits{32, 500, 8}}),
    [](const ::testing::TestParamInfo<HostileFile>& param) {
        // GoogleTest allows only letters, digits and underscores in these names, so "long key"
        // becomes long_key. Labels must still differ after this, because duplicate names are
        // rejected. The cast is needed because isalnum is undefined for negative values.
        std::string n = param.param.label;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST(HostileFiles, TemplatesWithinTheBudgetStillLoad) {
    RegisterHostileSample();
    // A plain TEST does not get the fixture's members, so it makes its own. The files must be
    // written before the scene that refers to them is loaded.
    testing::TempAssets assets;
    for (const auto& [name, text] : Chain(3, 10))
        assets.WriteResource(name, text);
    testing::TestWorld tw;
    // The budget equals the 111 nodes that Chain(3, 10) unfolds to, so this also shows that the
    // limit itself is still allowed.
    const LoadResult r = SceneLoader::LoadText(tw.world(), R"({"nodes": [{"template": "hostile/Chain0"}]})",
                                               "chain.json", nullptr, LoadLimits{32, 111, 8});
    ASSERT_TRUE(r.ok) << r.error.ToString();
    // Counts only the direct children of the Chain0 node. The other 100 nodes are one level
    // further down.
    EXPECT_EQ(r.nodes[0]->ChildCount(), 10);
}

} // namespace
} // namespace engine
