// The shipped content: every scene and template loads, every level can be won, and the autoplay plays the main
// scene through its first level and buys the upgrade, on the real frame loop.

#include "Autoplay.h"
#include "ContentTypes.h"
#include "TestWorld.h"
#include "collect/CollectStrings.h"
#include "collect/Collector.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderQueue.h"
#include "player/FloatingJoystick.h"
#include "progress/CoinController.h"
#include "progress/LevelData.h"
#include "progress/N_LevelController.h"
#include "progress/ProgressStrings.h"
#include "ui/CoinFlight.h"
#include "ui/CoinTween.h"
#include "ui/LevelUp.h"
#include "ui/Win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using engine::Node;
using engine::testing::TestWorld;

/// Paths of the JSON files below assets/<folder>, relative to it, without the extension, sorted.
std::vector<std::string> ContentNames(const std::string& folder) {
    const std::filesystem::path root = std::filesystem::path(engine::Resources::AssetsRoot()) / folder;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            names.push_back(std::filesystem::relative(entry.path(), root).replace_extension().generic_string());
    std::sort(names.begin(), names.end());
    return names;
}

class ContentFiles : public ::testing::Test {
protected:
    void SetUp() override { app::RegisterContentTypes(); }
};

TEST_F(ContentFiles, EverySceneLoadsWhole) {
    const std::vector<std::string> scenes = ContentNames("scenes");
    ASSERT_NE(std::find(scenes.begin(), scenes.end(), "main"), scenes.end()) << "the game's own scene";
    for (const std::string& name : scenes) {
        SCOPED_TRACE(name);
        TestWorld scratch;
        const engine::LoadResult loaded = engine::SceneLoader::LoadScene(scratch.world(), name);
        EXPECT_TRUE(loaded.ok) << loaded.error.ToString();
    }
}

TEST_F(ContentFiles, EveryTemplateInstantiatesAsOneNode) {
    const std::vector<std::string> templates = ContentNames("resources");
    ASSERT_FALSE(templates.empty());
    for (const std::string& name : templates) {
        SCOPED_TRACE(name);
        TestWorld scratch;
        const engine::LoadResult copy = engine::SceneLoader::InstantiateTemplate(scratch.world(), name);
        EXPECT_TRUE(copy.ok) << copy.error.ToString();
        EXPECT_EQ(copy.nodes.size(), copy.ok ? 1u : 0u);
    }
}

/// The examples of the component references: each ```json block of docs/*-components.md is a node that loads
/// whole into a scene of its own.
TEST_F(ContentFiles, EveryComponentReferenceExampleLoads) {
    for (const auto& entry : std::filesystem::directory_iterator(std::string(CARGORUN_SOURCE_DIR) + "/docs")) {
        const std::string file = entry.path().filename().string();
        if (!file.ends_with("-components.md"))
            continue;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string open = "```json\n", close = "```";
        bool any = false;
        for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at)) {
            const std::size_t begin = at + open.size();
            const std::size_t end = text.find(close, begin);
            ASSERT_NE(end, std::string::npos) << file << ": an example is not closed";
            SCOPED_TRACE(file + ", example at offset " + std::to_string(begin));
            TestWorld scratch;
            const std::string scene = "{\"nodes\": [" + text.substr(begin, end - begin) + "]}";
            const engine::LoadResult loaded = engine::SceneLoader::LoadText(scratch.world(), scene, file);
            EXPECT_TRUE(loaded.ok) << loaded.error.ToString();
            any = true;
            at = end + close.size();
        }
        EXPECT_TRUE(any) << file << " shows no example";
    }
}

// Levels.

int CountTagged(engine::World& world, const std::string& tag) {
    return static_cast<int>(world.FindNodesWithTag(tag).size());
}

/// The main scene cycles through its level resources: each must hold what the second rule set's run needs, and
/// enough items to reach its delivery target.
TEST_F(ContentFiles, EveryLevelTheMainSceneCyclesThroughCanBeWon) {
    TestWorld scene;
    ASSERT_TRUE(engine::SceneLoader::LoadScene(scene.world(), "main").ok);
    const game::N_LevelController* loader = game::N_LevelController::instance.GetAlive();
    ASSERT_NE(loader, nullptr) << "the main scene plays the second rule set";
    const int levelCount = loader->levelCount;
    const std::vector<std::string> resources = ContentNames("resources");
    const std::string folder = game::ProgressStrings::LevelResourceFolder(game::RuleSet::Second);
    EXPECT_EQ(levelCount, std::count_if(resources.begin(), resources.end(),
                                        [&](const std::string& n) { return n.rfind(folder, 0) == 0; }))
        << "every level resource is played, none is missing";

    const game::CollectorTags& tags = game::CollectStrings::SecondSetTags();
    for (int index = 1; index <= levelCount; ++index) {
        const std::string name = game::LevelLoader::ResourceName(index, game::RuleSet::Second);
        SCOPED_TRACE(name);
        TestWorld level;
        const engine::LoadResult copy = engine::SceneLoader::InstantiateTemplate(level.world(), name);
        ASSERT_TRUE(copy.ok) << copy.error.ToString();
        level.Step(); // Spawners fill their rectangles before the first frame.

        const auto* data = copy.nodes.front()->GetComponent<game::LevelData>();
        ASSERT_NE(data, nullptr);
        const Node* player = data->playerNode.GetAlive();
        ASSERT_NE(player, nullptr);
        const auto* collector = player->GetComponent<game::Collector>();
        ASSERT_NE(collector, nullptr);
        EXPECT_EQ(collector->AttractorRules(), game::RuleSet::Second);
        EXPECT_GT(collector->capacity, 0);
        EXPECT_GE(CountTagged(level.world(), tags.item), collector->deliveriesToWin);
        EXPECT_EQ(CountTagged(level.world(), tags.delivery), 1);
        EXPECT_EQ(CountTagged(level.world(), tags.finish), 1);
        EXPECT_EQ(CountTagged(level.world(), tags.showcase), 1);
        EXPECT_NE(engine::Camera::Main(level.world()), nullptr) << "each level brings its own main camera";
    }
}

// The autoplay on the main scene.

/// The main scene on the real loop, played by the autoplay: 1080 × 1920 portrait, 60 frames a second.
class MainSceneRun : public ::testing::Test {
protected:
    void SetUp() override { app::RegisterContentTypes(); }

    void Start(int storedCoins = 0) {
        tw.store().SetInt(game::ProgressStrings::CoinKey(), storedCoins);
        ASSERT_TRUE(engine::SceneLoader::LoadScene(tw.world(), "main").ok);
        autoplay.Install();
    }

    /// Steps until `done` holds after a frame, at most `maxFrames`; returns the frames stepped.
    int StepUntil(const std::function<bool()>& done, int maxFrames) {
        for (int frame = 1; frame <= maxFrames; ++frame) {
            tw.Step();
            if (done())
                return frame;
        }
        return maxFrames;
    }

    int StoredCoins() { return tw.store().GetInt(game::ProgressStrings::CoinKey(), 0); }
    int StoredLevel() { return tw.store().GetInt(game::ProgressStrings::LevelKey(), 1); }
    Node* LevelContent() {
        const game::N_LevelController* loader = game::N_LevelController::instance.GetAlive();
        return loader ? loader->levelRoot.GetAlive() : nullptr;
    }
    game::Collector* Truck() {
        Node* content = LevelContent();
        const auto* data = content ? content->GetComponent<game::LevelData>() : nullptr;
        Node* player = data ? data->playerNode.GetAlive() : nullptr;
        return player ? player->GetComponent<game::Collector>() : nullptr;
    }
    bool Shown(const game::UIPanel* panel) { return panel && panel->isShowIng && panel->GetNode().ActiveInHierarchy(); }

    TestWorld tw;
    app::Autoplay autoplay{tw.world()};
};

TEST_F(MainSceneRun, AutoplayCollectsDeliversWinsAndMovesOnToTheNextLevel) {
    Start();
    ASSERT_EQ(LevelContent()->Name(), "Level1");
    // A player has one finger and nothing else.
    int otherEvents = 0;
    tw.world().SetInputObserver([&](std::int64_t, const std::vector<engine::InputEvent>& events) {
        for (const engine::InputEvent& e : events)
            otherEvents += e.type == engine::InputEvent::Type::TouchDown ||
                                   e.type == engine::InputEvent::Type::TouchMove ||
                                   e.type == engine::InputEvent::Type::TouchUp
                               ? 0
                               : 1;
    });
    int mostCarried = 0, mostStacked = 0;
    const int framesToWin = StepUntil(
        [&] {
            if (game::Collector* truck = Truck()) {
                mostCarried = std::max(mostCarried, truck->CarriedCount());
                if (const Node* stack = truck->stackRoot.GetAlive())
                    mostStacked = std::max(mostStacked, stack->ChildCount());
            }
            return Shown(game::Win::Get(tw.world()));
        },
        1500);
    RecordProperty("framesToFirstWin", framesToWin);
    ASSERT_TRUE(Shown(game::Win::Get(tw.world()))) << "no win within 25 s of play";
    EXPECT_GT(mostStacked, 0) << "picked items fly into the truck's back";
    EXPECT_EQ(mostCarried, Truck()->capacity) << "it fills up before it drives to the delivery point";
    EXPECT_GE(StoredCoins(), Truck()->deliveriesToWin) << "one coin per delivered item, stored";

    // The autoplay presses the won panel's button; a second later the next level is stored and loaded.
    StepUntil([&] { return StoredLevel() == 2; }, 180);
    EXPECT_EQ(StoredLevel(), 2);
    tw.Step();
    ASSERT_NE(LevelContent(), nullptr);
    EXPECT_EQ(LevelContent()->Name(), "Level2");
    EXPECT_FALSE(Shown(game::Win::Get(tw.world())));
    EXPECT_EQ(autoplay.Wins(), 1);

    // And it plays on there: the new truck answers the joystick again.
    const int before = StoredCoins();
    StepUntil([&] { return StoredCoins() > before; }, 1200);
    EXPECT_GT(StoredCoins(), before);
    EXPECT_EQ(otherEvents, 0) << "the autoplay only touches the screen";
}

TEST_F(MainSceneRun, AutoplayBuysTheUpgradeAtTheFinishAndDrivesOn) {
    Start(game::LevelUp::kPrice);
    game::LevelUp* upgrade = game::LevelUp::Get(tw.world());
    ASSERT_NE(upgrade, nullptr);
    StepUntil([&] { return upgrade->UpgradeBought(); }, 600);
    ASSERT_TRUE(upgrade->UpgradeBought()) << "200 coins and an offer: it drives to the finish and buys";
    EXPECT_EQ(StoredCoins(), 0);

    // The panel closes once the upgrade has played, and control comes back.
    StepUntil(
        [&] { return !Shown(upgrade) && game::FloatingJoystick::InstanceOf(game::RuleSet::Second)->inputEnabled; },
        600);
    ASSERT_FALSE(Shown(upgrade));
    game::Collector* truck = Truck();
    ASSERT_NE(truck, nullptr);
    const Node* big = truck->upgradedModel.GetAlive();
    ASSERT_NE(big, nullptr);
    EXPECT_TRUE(big->ActiveSelf());
    EXPECT_FALSE(truck->GetNode().GetChild(0)->ActiveSelf()) << "the small model is gone";
    const auto* volume = truck->GetNode().GetComponent<engine::BoxCollider>();
    EXPECT_GT(volume->Size().x, 1.2f) << "the wider scoop";

    StepUntil([&] { return truck->CarriedCount() > 0; }, 600);
    EXPECT_GT(truck->CarriedCount(), 0) << "back to collecting with the bigger truck";
}

} // namespace

namespace {

/// Released bodies are pushed aside by the truck: driving straight through a pile of level 2, no released body (the
/// pallet above all) is ever inside the truck's body.
TEST_F(MainSceneRun, ReleasedPilesNeverPassThroughTheTruck) {
    tw.store().SetInt(game::ProgressStrings::LevelKey(), 2);
    ASSERT_TRUE(engine::SceneLoader::LoadScene(tw.world(), "main").ok);
    ASSERT_EQ(LevelContent()->Name(), "Level2");
    game::Collector* truck = Truck();
    ASSERT_NE(truck, nullptr);
    // Three units short of the pile, heading for it; the joystick's up is the camera's forward, +z.
    Node& rig = *truck->GetNode().Parent();
    const engine::Vector3 pile = LevelContent()->Find("Pile North")->Position();
    rig.SetPosition({pile.x, rig.Position().y, pile.z - 3.0f});
    tw.Step();
    tw.SetPointer({540.0f, 768.0f}, true);
    tw.Step();
    tw.SetPointer({540.0f, 1068.0f}, true);

    // The truck's body in the collector node's space, from the wheels to the cab roof.
    const engine::Bounds inside(engine::Vector3(0.0f, 0.275f, -0.55f), engine::Vector3(0.9f, 1.15f, 2.3f));
    int released = 0, intrusions = 0;
    std::string first;
    for (int frame = 0; frame < 150; ++frame) {
        tw.Step();
        const Node& vehicle = truck->GetNode();
        for (engine::RigidBody* body : tw.world().FindComponents<engine::RigidBody>()) {
            if (body->IsKinematic() || &body->GetNode() == vehicle.Parent() || !body->GetNode().ActiveInHierarchy())
                continue;
            ++released;
            if (inside.Contains(vehicle.InverseTransformPoint(body->GetNode().Position())) && intrusions++ == 0)
                first = body->GetNode().Name() + " at frame " + std::to_string(frame);
        }
    }
    EXPECT_GT(rig.Position().z, pile.z + 1.0f) << "the truck drove through the pile";
    EXPECT_GT(released, 0) << "the pile was released";
    EXPECT_EQ(intrusions, 0) << "first: " << first;
}

/// Ground contact while the autoplay drives level 1: the truck's shadow lies under it wherever it goes, and the items
/// riding in its back cast none of their own on the ground below.
TEST_F(MainSceneRun, TheTrucksShadowFollowsItAndItsLoadCastsNone) {
    Start();
    game::Collector* truck = Truck();
    ASSERT_NE(truck, nullptr);
    const Node& vehicle = truck->GetNode();
    const auto* caster = vehicle.GetComponent<engine::BlobShadow>();
    ASSERT_NE(caster, nullptr) << "the level gives the truck a shadow";
    const engine::Camera& camera = *tw.world().FindComponents<engine::Camera>().front();
    engine::RenderQueue queue;
    const engine::Vector3 start = vehicle.Position();
    float farthest = 0.0f;
    int mostStacked = 0, framesChecked = 0;
    StepUntil(
        [&] {
            queue.Build(tw.world(), camera);
            const Node* stack = truck->stackRoot.GetAlive();
            int truckShadows = 0;
            for (const engine::RenderQueue::ShadowDraw& s : queue.Shadows()) {
                if (s.shadow == caster) {
                    ++truckShadows;
                    const engine::Vector3 under = vehicle.TransformPoint(caster->center);
                    EXPECT_NEAR(s.center.x, under.x, 1e-4f);
                    EXPECT_NEAR(s.center.z, under.z, 1e-4f);
                    EXPECT_NEAR(s.center.y, caster->groundHeight + engine::RenderQueue::kShadowLift, 1e-5f);
                }
                EXPECT_FALSE(stack && s.shadow->GetNode().IsChildOf(*stack))
                    << s.shadow->GetNode().Name() << " casts its own shadow from the truck's back";
            }
            EXPECT_EQ(truckShadows, 1);
            farthest = std::max(farthest, (vehicle.Position() - start).Magnitude());
            mostStacked = std::max(mostStacked, stack ? stack->ChildCount() : 0);
            ++framesChecked;
            return ::testing::Test::HasFailure() || truck->CarriedCount() >= truck->capacity;
        },
        1200);
    EXPECT_GT(farthest, 5.0f) << "the truck drove about";
    EXPECT_GT(mostStacked, 10) << "and loaded up";
    EXPECT_GT(framesChecked, 100);
}

/// The delivery payoff: every paid item sends a coin flying to the counter, which pulses as each lands; the coins
/// are paid once, when the items arrive, however many fly.
TEST_F(MainSceneRun, EveryDeliveredCoinFliesToTheCounterWhichPulsesAsItLands) {
    Start();
    game::CoinFlight* flight = game::CoinFlight::instance.GetAlive();
    ASSERT_NE(flight, nullptr);
    StepUntil([&] { return StoredCoins() > 0; }, 1500);
    ASSERT_GT(StoredCoins(), 0) << "no delivery within 25 s of play";
    const Node& counter = flight->GetNode();
    int mostFlying = 0;
    float largest = 1.0f;
    const game::CoinTween* coin = nullptr;
    // The rest of the unloading and every flight after it.
    for (int frame = 0; frame < 240; ++frame) {
        tw.Step();
        int flying = 0;
        for (const game::CoinTween* c : tw.world().FindComponents<game::CoinTween>())
            if (c->GetNode().ActiveInHierarchy() && c->GetNode().Parent() && c->GetNode().Parent()->Name() == "Coins") {
                ++flying;
                coin = c;
            }
        mostFlying = std::max(mostFlying, flying);
        largest = std::max(largest, counter.LocalScale().x);
        EXPECT_LE(counter.LocalScale().x, flight->pulseScale + 1e-4f);
    }
    const int paid = StoredCoins();
    ASSERT_NE(coin, nullptr) << "no coin flew";
    EXPECT_GT(mostFlying, 1) << "coins of one delivery are in the air together";
    EXPECT_EQ(flight->landedCoins, paid) << "one coin lands per paid item";
    EXPECT_EQ(game::CoinController::instance.GetAlive()->coins, paid) << "the flights pay nothing more";
    EXPECT_GT(largest, 1.05f) << "the counter pulsed";
    EXPECT_FLOAT_EQ(counter.LocalScale().x, 1.0f) << "and settled";
}

} // namespace
