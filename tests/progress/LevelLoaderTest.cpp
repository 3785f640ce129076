/*
 * Checks how LevelLoader turns a stored level number into a loaded level, through both of its
 * rule-set versions, LevelController and N_LevelController. A level number is read from the store,
 * mapped to one of a limited set of resources, shown on the label and instantiated as a root node
 * named "Content" plus the index. The camera is then fitted to the screen. Further tests call
 * Restart and LoadNextLevel on the loaded scene and look at what is left when a step fails midway.
 * Level files, stored level and screen size must be in place before the scene is loaded, since the
 * loader has already run when loading returns.
 */
#include "progress/LevelLoader.h"

#include "MainModeFixture.h"
#include "engine/render/Camera.h"
#include "player/N_MoveCircle.h"
#include "progress/CoinController.h"
#include "progress/LevelController.h"
#include "progress/N_LevelController.h"
#include "progress/ProgressStrings.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace game {
namespace {

// Levels and resources both count from 1, so the expected values follow (level - 1) % count + 1.
// Level 60 of 30 gives 59 % 30 + 1 = 30, where a plain 60 % 30 would give 0. A count of 0 cannot
// be divided by and is expected to give 1.
TEST(LevelLoaderIndex, LevelsCycleThroughTheResources) {
    struct Case {
        int level, count, index;
    };
    for (const Case& c : {Case{1, 30, 1}, Case{30, 30, 30}, Case{31, 30, 1}, Case{60, 30, 30}, Case{61, 30, 1},
                          Case{7, 5, 2}, Case{5, 5, 5}, Case{3, 0, 1}}) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << " of " << c.count);
        EXPECT_EQ(LevelLoader::ResourceIndex(c.level, c.count), c.index);
    }
}

class LevelLoaderTest : public testing::MainModeFixture {
protected:
    engine::Camera& GameCamera() { return *At("Camera").GetComponent<engine::Camera>(); }
};

// Each pair holds the stored level, with 0 meaning that the key is left unset, and the index of
// the resource expected for it.
class LevelLoaderStoredLevel : public LevelLoaderTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(LevelLoaderStoredLevel, PicksTheResourceAndTheLabelShowsTheNumber) {
    const auto [stored, resource] = GetParam();
    WriteLevels(30);
    if (stored)
        tw.store().SetInt(ProgressStrings::LevelKey(), stored);
    LoadScene(testing::MainModeSceneParts().SecondLoader());
    N_LevelController* loader = N_LevelController::instance.GetAlive();
    ASSERT_NE(loader, nullptr);
    const int level = stored ? stored : 1;
    EXPECT_EQ(loader->level, level);
    ASSERT_NE(loader->levelRoot.Get(), nullptr);
    EXPECT_EQ(loader->levelRoot->Name(), "Content" + std::to_string(resource));
    // The content is a scene root and not a child of the loader's node.
    EXPECT_EQ(loader->levelRoot->Parent(), nullptr);
    EXPECT_EQ(TextAt("Canvas/LevelLabel/LevelText"),
              ProgressStrings::LevelTextPrefix(RuleSet::Second) + std::to_string(level));
}

// Nothing stored reads as level 1; a multiple of the count loads the last resource.
INSTANTIATE_TEST_SUITE_P(Levels, LevelLoaderStoredLevel,
                         ::testing::Values(std::make_pair(0, 1), std::make_pair(31, 1), std::make_pair(60, 30),
                                           std::make_pair(17, 17)));

// Each tuple holds the screen width, the screen height and the field of view expected for them.
class LevelLoaderFieldOfView : public LevelLoaderTest,
                               public ::testing::WithParamInterface<std::tuple<int, int, float>> {};

// Height / width / 1.7786666 * 60 gives about 62.8 for 720 x 1340, and that is expected unchanged.
// The expected values stay between 60 and 64: 1536 x 2048 would give about 45 and is expected at
// 60, while 1080 x 2340 would give about 73 and is expected at 64.
TEST_P(LevelLoaderFieldOfView, FitsTheScreenShape) {
    const auto [width, height, fieldOfView] = GetParam();
    WriteLevels(1);
    tw.world().GetPlatform().screenWidth = width;
    tw.world().GetPlatform().screenHeight = height;
    LoadScene(testing::MainModeSceneParts().FirstLoader());
    EXPECT_FLOAT_EQ(GameCamera().fieldOfView, fieldOfView);
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, LevelLoaderFieldOfView,
                         ::testing::Values(std::make_tuple(750, 1334, 60.0f), std::make_tuple(1080, 2340, 64.0f),
                                           std::make_tuple(1536, 2048, 60.0f),
                                           std::make_tuple(720, 1340, 1340.0f / 720.0f / 1.7786666f * 60.0f)));

TEST_F(LevelLoaderTest, RestartKillsRunningTweensWithoutTheirCompletionsAndReplacesTheContent) {
    WriteLevels(3);
    // Each rule set has its own level key. The first loader's tests name the set, while the second
    // loader's use LevelKey() without an argument.
    tw.store().SetInt(ProgressStrings::LevelKey(RuleSet::First), 2);
    LoadScene(testing::MainModeSceneParts().FirstLoader());
    LevelController* loader = LevelController::instance.GetAlive();
    ASSERT_NE(loader, nullptr);
    engine::Node* before = loader->levelRoot.Get();
    ASSERT_NE(before, nullptr);
    // The hint is hidden by hand so that finding it active later proves that Restart showed it
    // again.
    At("Canvas/Main/StartHint").SetActive(false);

    float value = 0.0f;
    bool completed = false;
    // The tween is caught halfway through its one second. Had it survived the restart, the further
    // second stepped below would have finished it, changed the value and set the flag.
    Tweens().To(value, 10.0f, 1.0f).SetEase(engine::Ease::Linear).OnComplete([&] { completed = true; });
    tw.StepSeconds(0.5f);
    const float midway = value;
    EXPECT_GT(midway, 0.0f);

    ASSERT_TRUE(loader->Restart());
    // The old root is only marked as destroyed at this point and goes away with the next frame, so
    // the raw pointer may be read here but not after the step below. Old and new copy exist
    // together for now, which is why their addresses must differ.
    EXPECT_TRUE(before->IsDestroyed());
    ASSERT_NE(loader->levelRoot.Get(), before);
    EXPECT_EQ(loader->levelRoot->Name(), "Content2") << "restart keeps the level";
    EXPECT_TRUE(At("Canvas/Main/StartHint").ActiveSelf());
    tw.StepSeconds(1.0f);
    EXPECT_FALSE(completed);
    EXPECT_EQ(value, midway);
    EXPECT_EQ(Tweens().ActiveCount(), 0);
    EXPECT_EQ(tw.world().Find("Content2"), loader->levelRoot.Get()) << "the old copy is gone after the frame";
    EXPECT_EQ(tw.store().GetInt(ProgressStrings::LevelKey(RuleSet::First), -1), 2) << "a restart stores nothing";
}

TEST_F(LevelLoaderTest, LoadNextLevelFromFiveStoresLoadsAndShowsSix) {
    WriteLevels(10);
    tw.store().SetInt(ProgressStrings::LevelKey(), 5);
    LoadScene(testing::MainModeSceneParts().SecondLoader().LevelCount(10));
    // Input is switched off first so that the last check shows that LoadNextLevel switched it on.
    N_MoveCircle::instance->inputEnabled = false;
    N_LevelController* loader = N_LevelController::instance.GetAlive();
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->levelRoot->Name(), "Content5");

    ASSERT_TRUE(loader->LoadNextLevel());
    EXPECT_EQ(loader->level, 6);
    EXPECT_EQ(tw.store().GetInt(ProgressStrings::LevelKey()), 6);
    EXPECT_EQ(loader->levelRoot->Name(), "Content6");
    EXPECT_EQ(TextAt("Canvas/LevelLabel/LevelText"), ProgressStrings::LevelTextPrefix(RuleSet::Second) + "6");
    EXPECT_TRUE(N_MoveCircle::instance->inputEnabled);
}

TEST_F(LevelLoaderTest, TheHighestLevelStaysThereAfterAWinAndStillLoads) {
    WriteLevels(10);
    tw.store().SetInt(ProgressStrings::LevelKey(), INT_MAX - 1);
    LoadScene(testing::MainModeSceneParts().SecondLoader().LevelCount(10));
    tw.Step();
    N_LevelController* loader = N_LevelController::instance.GetAlive();
    ASSERT_NE(loader, nullptr);
    // INT_MAX - 1 is 2147483646, and 2147483645 % 10 + 1 = 6. INT_MAX itself gives 7 in the same
    // way.
    EXPECT_EQ(loader->levelRoot->Name(), "Content6");
    // Two wins, each through the wallet's one-second wait as the won panel's button starts it.
    for (const char* content : {"Content7", "Content7"}) {
        CoinController::instance->NextLevel();
        tw.StepSeconds(1.1f);
        // The first win reaches INT_MAX. The second has no higher number to go to, so it must keep
        // the level and load Content7 again instead of overflowing.
        EXPECT_EQ(loader->level, INT_MAX);
        EXPECT_EQ(tw.store().GetInt(ProgressStrings::LevelKey()), INT_MAX);
        ASSERT_NE(loader->levelRoot.GetAlive(), nullptr);
        EXPECT_EQ(loader->levelRoot->Name(), content);
        EXPECT_EQ(TextAt("Canvas/LevelLabel/LevelText"),
                  ProgressStrings::LevelTextPrefix(RuleSet::Second) + std::to_string(INT_MAX));
    }
}

// A stored 0 is refused and logged like a negative number, unlike a key that was never written,
// which simply reads as level 1.
TEST_F(LevelLoaderTest, AStoredLevelBelowOneIsRefusedAndLevelOnePlayedWithoutOverwritingIt) {
    WriteLevels(3);
    for (const RuleSet rules : {RuleSet::First, RuleSet::Second}) {
        for (const int stored : {0, -5, INT_MIN}) {
            SCOPED_TRACE(std::to_string(stored) + (rules == RuleSet::First ? " for the first loader" : ""));
            tw.world().Clear();
            // The log is emptied for each case so that a refusal logged by an earlier one cannot
            // satisfy the check at the end.
            tw.world().GetLog().Clear();
            tw.store().SetInt(ProgressStrings::LevelKey(rules), stored);
            auto parts = testing::MainModeSceneParts().LevelCount(3);
            LoadScene(rules == RuleSet::First ? parts.FirstLoader() : parts.SecondLoader());
            tw.Step(2);
            // The two controller pointer types have no common type of their own, so one branch is
            // cast to the shared base to let the conditional expression compile.
            LevelLoader* loader = rules == RuleSet::First
                                      ? static_cast<LevelLoader*>(LevelController::instance.GetAlive())
                                      : N_LevelController::instance.GetAlive();
            ASSERT_NE(loader, nullptr);
            EXPECT_EQ(loader->level, 1);
            ASSERT_NE(loader->levelRoot.GetAlive(), nullptr);
            EXPECT_EQ(loader->levelRoot->Name(), "Content1");
            EXPECT_EQ(tw.store().GetInt(ProgressStrings::LevelKey(rules)), stored);
            EXPECT_TRUE(tw.world().GetLog().Contains(
                RefusedValueLog(ProgressStrings::LevelKey(rules), std::to_string(stored))));
        }
    }
}

// The level is raised before the joystick is needed, and saving and loading come after it. The
// failed call therefore leaves 6 in memory, while the store and the loaded content stay at 5.
TEST_F(LevelLoaderTest, LoadNextLevelWithoutAJoystickRaisesTheLevelButStopsBeforeSaving) {
    WriteLevels(10);
    tw.store().SetInt(ProgressStrings::LevelKey(), 5);
    LoadScene(testing::MainModeSceneParts().SecondLoader().LevelCount(10));
    tw.world().Destroy(*N_MoveCircle::instance.Get());
    N_LevelController* loader = N_LevelController::instance.GetAlive();

    EXPECT_FALSE(loader->LoadNextLevel());
    EXPECT_EQ(loader->level, 6);
    EXPECT_EQ(tw.store().GetInt(ProgressStrings::LevelKey()), 5);
    EXPECT_EQ(loader->levelRoot->Name(), "Content5");
}

// Level 2 is asked for although only one level was written. The index does not wrap back to 1, so
// the loader's level count is not taken from the files present. The camera is fitted only after a
// successful load: this screen would otherwise get 64.
TEST_F(LevelLoaderTest, AMissingResourceLeavesNothingLoadedAndTheCameraAsItWas) {
    WriteLevels(1);
    tw.store().SetInt(ProgressStrings::LevelKey(), 2);
    tw.world().GetPlatform().screenWidth = 1080;
    tw.world().GetPlatform().screenHeight = 2340;
    LoadScene(testing::MainModeSceneParts().SecondLoader());
    EXPECT_EQ(N_LevelController::instance->levelRoot.Get(), nullptr);
    EXPECT_FLOAT_EQ(GameCamera().fieldOfView, 60.0f) << "the camera's own value, not the fitted 64";
}

// The level number is set before the label is filled in, and the content is loaded after it. That
// is why the level is 1 while nothing is loaded, even though a level was written for it.
TEST_F(LevelLoaderTest, ALabelWithoutTextStopsBeforeLoading) {
    WriteLevels(1);
    tw.Load(R"({"nodes": [)" + CameraJson() + "," + CanvasJson("") + R"(,
        {"name": "BadLabel", "children": [{"name": "NoText"}]},
        {"name": "Loader", "components": [{"type": "N_LevelController", "levelLabel": "BadLabel"}]}]})");
    N_LevelController* loader = N_LevelController::instance.GetAlive();
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->level, 1);
    EXPECT_EQ(loader->levelRoot.Get(), nullptr);
}

} // namespace
} // namespace game
