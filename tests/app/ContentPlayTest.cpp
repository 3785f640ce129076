// Every shipped level of both modes, played to a win by the autoplay on the real frame loop, headless: the content
// check that a level can be finished by a player with one finger within a frame budget.

#include "Autoplay.h"
#include "ContentTypes.h"
#include "TestWorld.h"
#include "collect/Collector.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneLoader.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "player/PlayerMover.h"
#include "player/PlayerStrings.h"
#include "progress/LevelData.h"
#include "progress/LevelLoader.h"
#include "progress/ProgressStrings.h"
#include "ui/Win.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

using engine::Node;
using engine::testing::TestWorld;

/// 100 s of play at 60 frames a second. The autoplay drives straight at full speed and needs at most about 45 s
/// on the longest level; a person takes one to three minutes.
constexpr int kFrameBudget = 6000;

// A scene and the rule set its loader must use. The pairs are main with Second and classic with
// First.
struct Mode {
    const char* scene;
    game::RuleSet rules;
};

// The parameter of the level tests; the index counts from 1, as in the level files' names.
struct ShippedLevel {
    Mode mode;
    int index;
};

// Lists the levels from the files on disk, so a newly added level is tested without a change here.
std::vector<ShippedLevel> ShippedLevels() {
    std::vector<ShippedLevel> levels;
    for (const Mode mode : {Mode{"main", game::RuleSet::Second}, Mode{"classic", game::RuleSet::First}}) {
        // The files the loader can name, 1 upward until one is missing; a test below checks the loader's count.
        for (int index = 1;; ++index) {
            const std::string file = engine::Resources::AssetsRoot() + "/resources/" +
                                     game::LevelLoader::ResourceName(index, mode.rules) + ".json";
            // The first gap ends the list: with files 1, 2 and 4, only levels 1 and 2 are
            // returned.
            if (!std::filesystem::exists(file))
                break;
            levels.push_back({mode, index});
        }
    }
    return levels;
}

// GoogleTest finds this by argument type and uses it to print the parameter in messages, in place
// of its raw bytes.
void PrintTo(const ShippedLevel& level, std::ostream* out) {
    *out << level.mode.scene << " level " << level.index;
}

// Gives each test its own world and store, plus lookups that return nullptr when a link on the way
// is missing.
class ShippedLevelPlay : public ::testing::TestWithParam<ShippedLevel> {
protected:
    void SetUp() override { app::RegisterContentTypes(); }

    game::LevelLoader* Loader() {
        const std::vector<game::LevelLoader*> loaders = tw.world().FindComponents<game::LevelLoader>();
        return loaders.empty() ? nullptr : loaders.front();
    }
    // Follows the path the game data gives: loader, level root, LevelData, player node, collector.
    // Each link is checked, so a badly wired level yields nullptr and fails an assertion instead
    // of crashing the test.
    game::Collector* Truck() {
        game::LevelLoader* loader = Loader();
        Node* content = loader ? loader->levelRoot.GetAlive() : nullptr;
        const auto* data = content ? content->GetComponent<game::LevelData>() : nullptr;
        Node* player = data ? data->playerNode.GetAlive() : nullptr;
        return player ? player->GetComponent<game::Collector>() : nullptr;
    }
    // The panel must both be marked as showing and have an active node, since an inactive parent
    // would keep it off the screen.
    bool WinShown() {
        const game::Win* win = game::Win::Get(tw.world());
        return win && win->isShowIng && win->GetNode().ActiveInHierarchy();
    }

    TestWorld tw;
    // Built from the world above, so it must stay declared after it: members are built in this
    // order and destroyed in reverse.
    app::Autoplay autoplay{tw.world()};
};

// Loads one level, lets the autoplay drive and steps frames until the won panel shows or the
// budget runs out.
TEST_P(ShippedLevelPlay, AutoplayWinsWithinTheFrameBudget) {
    const ShippedLevel& shipped = GetParam();
    // The level number is stored before the scene loads because the loader picks its level from
    // it; each rule set has its own key.
    tw.store().SetInt(game::ProgressStrings::LevelKey(shipped.mode.rules), shipped.index);
    const engine::LoadResult loaded = engine::SceneLoader::LoadScene(tw.world(), shipped.mode.scene);
    ASSERT_TRUE(loaded.ok) << loaded.error.ToString();
    game::Collector* truck = Truck();
    ASSERT_NE(truck, nullptr) << "the level's LevelData leads to its collector";
    ASSERT_EQ(truck->AttractorRules(), shipped.mode.rules) << "the mode plays its own rule set's levels";
    // Proves that the wanted level was loaded; otherwise a fallback to another level could pass
    // under this one's name.
    ASSERT_EQ(Loader()->levelRoot.GetAlive()->Name(), std::string("Level") + std::to_string(shipped.index));
    const int target = truck->deliveriesToWin;
    autoplay.Install();

    int frames = 0;
    // Stops on the first frame that shows the panel, so the recorded count is the frames needed to
    // win.
    while (frames < kFrameBudget && !WinShown()) {
        tw.Step();
        ++frames;
    }
    RecordProperty("framesToWin", frames);
    ASSERT_TRUE(WinShown()) << shipped.mode.scene << " level " << shipped.index << " not won within " << kFrameBudget
                            << " frames";
    EXPECT_GE(tw.store().GetInt(game::ProgressStrings::CoinKey(), 0), target) << "one stored coin per delivery";
}

TEST_P(ShippedLevelPlay, ObstaclesAreSolidAndTheTruckStartsClearOfThem) {
    const ShippedLevel& shipped = GetParam();
    tw.store().SetInt(game::ProgressStrings::LevelKey(shipped.mode.rules), shipped.index);
    ASSERT_TRUE(engine::SceneLoader::LoadScene(tw.world(), shipped.mode.scene).ok);
    tw.Step();
    const std::vector<Node*> obstacles = tw.world().FindNodesWithTag(game::PlayerStrings::ObstacleTag());
    EXPECT_FALSE(obstacles.empty()) << "every level has something to steer round";
    for (const Node* node : obstacles) {
        // An obstacle may also carry trigger colliders; one that is not a trigger is enough to
        // make it solid.
        bool solid = false;
        for (const engine::Collider* collider : node->GetComponents<engine::Collider>())
            solid = solid || !collider->IsTrigger();
        EXPECT_TRUE(solid) << node->Name() << " is tagged as an obstacle but has no solid collider";
    }
    game::Collector* truck = Truck();
    ASSERT_NE(truck, nullptr);
    const auto* mover = truck->GetNode().GetComponent<game::PlayerMover>();
    const Node* rig = truck->GetNode().Parent();
    ASSERT_TRUE(mover && rig);
    // The call takes half extents, hence the factor: a footprint 2 wide reaches 1 to each side.
    // The box is placed by the parent node, with its position and rotation. Contacts with other
    // things, such as the ground, are allowed; only tagged obstacles fail.
    for (const engine::Penetration& p : engine::Physics::ComputePenetrations(
             tw.world(), rig->TransformPoint(mover->footprintCenter), mover->footprintSize * 0.5f, rig->Rotation()))
        EXPECT_FALSE(p.collider->GetNode().CompareTag(game::PlayerStrings::ObstacleTag()))
            << "the truck starts inside " << p.collider->GetNode().Name();
}

INSTANTIATE_TEST_SUITE_P(Content, ShippedLevelPlay, ::testing::ValuesIn(ShippedLevels()),
                         [](const ::testing::TestParamInfo<ShippedLevel>& level) {
                             // Gives names such as "mainLevel1"; scene and number together keep
                             // them unique.
                             return std::string(level.param.mode.scene) + "Level" + std::to_string(level.param.index);
                         });

/// The loader of each mode's scene cycles through exactly the levels shipped for it, at least three of them.
TEST(ShippedLevels, EachModesLoaderCountsItsOwnLevels) {
    // This test has no fixture, so it registers the types itself before loading a scene.
    app::RegisterContentTypes();
    const std::vector<ShippedLevel> levels = ShippedLevels();
    for (const Mode mode : {Mode{"main", game::RuleSet::Second}, Mode{"classic", game::RuleSet::First}}) {
        SCOPED_TRACE(mode.scene);
        int shipped = 0;
        // One side becomes a std::string so that the text is compared, not the pointers.
        for (const ShippedLevel& level : levels)
            shipped += std::string(level.mode.scene) == mode.scene ? 1 : 0;
        TestWorld tw;
        ASSERT_TRUE(engine::SceneLoader::LoadScene(tw.world(), mode.scene).ok);
        const std::vector<game::LevelLoader*> loaders = tw.world().FindComponents<game::LevelLoader>();
        ASSERT_EQ(loaders.size(), 1u) << "one loader, one rule set";
        const game::LevelLoader* loader = loaders.front();
        EXPECT_EQ(loader->Rules(), mode.rules);
        // A count above the files on disk would name a missing level; a count below would leave
        // shipped levels unreached.
        EXPECT_EQ(loader->levelCount, shipped);
        EXPECT_GE(shipped, 3);
    }
}

} // namespace
