/*
 * Loads JSON scenes whose one node carries a "creatnode" component and checks the copies that
 * appear beneath it: grid positions, rotations, empty and refused input, and the node budget. The
 * fixture puts a template file in a folder named after the process id and points the global
 * Resources root at it, so TearDown has to put the root back. Most tests pass component fields
 * through Scene(), load the text into a fresh TestWorld and step it, since no copy exists before
 * the first frame.
 */
#include "collect/creatnode.h"

#include "TestWorld.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneLoader.h"
#include "progress/GameTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

namespace game {
namespace {

namespace fs = std::filesystem;
using engine::Vector3;

/// A scratch assets folder holding one template, for the duration of a test.
class creatnodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameTypes();
        root_ = fs::temp_directory_path() / ("cargorun-creatnode-" + std::to_string(::getpid()));
        fs::create_directories(root_ / "resources" / "items");
        // The template has its own position, rotation and a child, so a copy that kept the
        // template's place or lost its subtree would show. The temporary stream closes at the end
        // of the statement, so the file is complete before it is loaded.
        std::ofstream(root_ / "resources" / "items" / "Crate.json")
            << R"({"nodes": [{"name": "Crate", "tag": "Cargo", "position": [5, 7, 9], "rotation": [0, 45, 0],
                  "children": [{"name": "Lid", "position": [0, 1, 0]}]}]})";
        engine::Resources::SetAssetsRoot(root_.string());
        // Cached files belong to the old root; without clearing, a name loaded earlier could still
        // answer from there.
        engine::Resources::ClearCache();
    }
    void TearDown() override {
        engine::Resources::SetAssetsRoot(CARGORUN_ASSETS_DIR);
        engine::Resources::ClearCache();
        fs::remove_all(root_);
    }

    // Splices `fields` in right after a comma, so it must be at least one JSON member with no
    // trailing comma. The spawner stands away from the origin and is turned by 90 degrees, which
    // makes any influence of its transform on the grid visible.
    static std::string Scene(const std::string& fields) {
        return R"({"nodes": [{"name": "Spawner", "position": [10, 3, -4], "rotation": [0, 90, 0],
                   "components": [{"type": "creatnode", )" +
               fields + "}]}]}";
    }

    fs::path root_;
};

TEST_F(creatnodeTest, LaysOutTheGridFromTheWorldOrigin) {
    engine::testing::TestWorld tw;
    tw.Load(Scene(R"("nodeTemplate": "items/Crate", "rows": 3, "columns": 2, "spacingX": 1.5, "spacingZ": 2)"));
    engine::Node& spawner = tw.Get("Spawner");
    EXPECT_EQ(spawner.ChildCount(), 0) << "copies are made before the first frame, not at creation";
    tw.Step();

    ASSERT_EQ(spawner.ChildCount(), 6);
    std::set<std::pair<float, float>> cells;
    for (int k = 0; k < 6; ++k) {
        const engine::Node& copy = *spawner.GetChild(k);
        SCOPED_TRACE(k);
        EXPECT_EQ(copy.Name(), "Crate");
        EXPECT_EQ(copy.Tag(), "Cargo");
        // The height is 0 although the spawner stands at 3 and the template at 7: neither is
        // added.
        EXPECT_NEAR(copy.Position().y, 0.0f, 1e-5f);
        // Rounding to tenths lets positions with small float errors match the exact pairs below;
        // 1.49999 becomes 1.5.
        cells.insert({std::round(copy.Position().x * 10.0f) / 10.0f, std::round(copy.Position().z * 10.0f) / 10.0f});
        ASSERT_EQ(copy.ChildCount(), 1);
    }
    const std::set<std::pair<float, float>> expected = {{0.0f, 0.0f}, {0.0f, 2.0f}, {1.5f, 0.0f},
                                                        {1.5f, 2.0f}, {3.0f, 0.0f}, {3.0f, 2.0f}};
    EXPECT_EQ(cells, expected);
    // Rows run along x in the outer loop, columns along z inside it.
    EXPECT_TRUE(spawner.GetChild(1)->Position() == Vector3(0.0f, 0.0f, 2.0f));
    // With two columns, child 2 is row 1, column 0, so only x has moved by one spacing of 1.5.
    EXPECT_TRUE(spawner.GetChild(2)->Position() == Vector3(1.5f, 0.0f, 0.0f));
}

TEST_F(creatnodeTest, TurnsEachCopyByWholeDegreesBelow180) {
    engine::testing::TestWorld tw;
    tw.Load(Scene(R"("nodeTemplate": "items/Crate", "rows": 10, "columns": 10, "spacingX": 1, "spacingZ": 1)"));
    engine::Node& spawner = tw.Get("Spawner");
    tw.Step();
    ASSERT_EQ(spawner.ChildCount(), 100);

    // The draws come from the world's random source, three per copy in the order x, y, z.
    engine::Random expectedDraws(1);
    // The expected source starts from seed 1, the default seed of TestWorldOptions. Any other draw
    // from the world's source before the copies are made would shift the sequence and fail the
    // comparison.
    std::set<int> seen;
    for (int k = 0; k < spawner.ChildCount(); ++k) {
        SCOPED_TRACE(k);
        // Each draw gets its own statement, because C++ leaves the order in which function
        // arguments are evaluated open.
        const int a = expectedDraws.Range(0, 180);
        const int b = expectedDraws.Range(0, 180);
        const int c = expectedDraws.Range(0, 180);
        for (int angle : {a, b, c}) {
            EXPECT_GE(angle, 0);
            EXPECT_LE(angle, 179);
            seen.insert(angle);
        }
        const engine::Quaternion want =
            engine::Quaternion::Euler(static_cast<float>(a), static_cast<float>(b), static_cast<float>(c));
        // Compares the local rotation, so the spawner's own turn does not enter.
        EXPECT_TRUE(spawner.GetChild(k)->LocalRotation() == want);
    }
    // 300 draws from 180 possible angles; with a fixed seed the number of distinct ones is the
    // same on each run.
    EXPECT_GT(seen.size(), 100u) << "angles should spread over the range";
}

TEST_F(creatnodeTest, MakesNothingForAnEmptyGridOrTemplate) {
    struct Case {
        const char* fields;
    };
    const Case cases[] = {
        {R"("nodeTemplate": "items/Crate", "rows": 0, "columns": 4, "spacingX": 1, "spacingZ": 1)"},
        {R"("nodeTemplate": "items/Crate", "rows": 3, "columns": -1, "spacingX": 1, "spacingZ": 1)"},
        {R"("nodeTemplate": "", "rows": 2, "columns": 2, "spacingX": 1, "spacingZ": 1)"},
        {R"("nodeTemplate": "items/Missing", "rows": 2, "columns": 2, "spacingX": 1, "spacingZ": 1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        engine::testing::TestWorld tw;
        tw.Load(Scene(c.fields));
        tw.Step(2);
        EXPECT_EQ(tw.Get("Spawner").ChildCount(), 0);
        // The one root is the spawner itself.
        EXPECT_EQ(tw.world().Roots().size(), 1u) << "no copy is left at the top of the scene";
    }
}

TEST_F(creatnodeTest, RowsAndColumnsAboveTheBoundAreRefusedAtLoad) {
    for (const char* field : {"rows", "columns"}) {
        SCOPED_TRACE(field);
        engine::testing::TestWorld tw;
        // The other field stays at 1, so the error can only come from the one under test.
        const std::string other = std::string(field) == "rows" ? "columns" : "rows";
        const engine::LoadResult r = engine::SceneLoader::LoadText(
            tw.world(),
            Scene(R"("nodeTemplate": "items/Crate", ")" + std::string(field) + R"(": 100000, ")" + other + R"(": 1)"),
            "grid.json");
        // The text goes to SceneLoader directly, because TestWorld::Load would fail the test on a
        // refused scene.
        ASSERT_FALSE(r.ok);
        EXPECT_NE(r.error.ToString().find("at /nodes/0/components/0/" + std::string(field) +
                                          ": expected int, at most 100, found int 100000"),
                  std::string::npos)
            << r.error.ToString();
    }
}

TEST_F(creatnodeTest, AGridPastTheNodeBudgetStopsWithOneLogLine) {
    std::string children;
    for (int i = 0; i < 99; ++i)
        children += std::string(i ? ", " : "") + R"({"name": "Part"})";
    // One root and 99 children make 100 nodes per copy. A full 100 x 100 grid would need 1,000,000
    // nodes, twenty times the budget.
    std::ofstream(root_ / "resources" / "items" / "Big.json")
        << R"({"nodes": [{"name": "Big", "children": [)" << children << "]}]}";
    engine::testing::TestWorld tw;
    tw.Load(Scene(R"("nodeTemplate": "items/Big", "rows": 100, "columns": 100, "spacingX": 1, "spacingZ": 1)"));
    tw.Step();
    // 500 copies of 100 nodes fill the budget of 50,000.
    EXPECT_EQ(tw.Get("Spawner").ChildCount(), creatnode::kMaxNodes / 100);
    // Counts the matching entries instead of looking for one, so a message repeated for each
    // skipped copy fails too.
    int lines = 0;
    for (const auto& entry : tw.world().GetLog().Entries())
        lines += entry.text.find("creatnode on \"Spawner\": 100 x 100 copies of \"items/Big\" would add more than "
                                 "50000 nodes; stopped after 500") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

} // namespace
} // namespace game
