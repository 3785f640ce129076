/*
 * Plays a winning delivery with a recording device in place of the real audio and compares what
 * was played with the coins paid. PlayDelivery returns the payments by frame number, and the
 * device stores a frame with each sound, so the two can be matched frame by frame. The device and
 * the sound state live outside the fixture, so SetUp installs them afresh and TearDown clears
 * them. Restart replaces the world but hands its store on, which is how the saved sound switch is
 * tested.
 */
#include "CollectorScene.h"
#include "engine/audio/Audio.h"
#include "engine/audio/Sounds.h"
#include "progress/CoinController.h"
#include "ui/Win.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace game {
namespace {

using engine::Vector3;
using testing::CollectorScene;
using testing::kFirstCollector;
using testing::kSecondCollector;

constexpr Vector3 kDeliveryAt{-10.0f, 0.0f, 0.0f};
constexpr int kItems = 25;

/// A delivery that wins, heard through the recording device, with the sound switch's button in its own canvas.
class CollectorSound : public CollectorScene {
protected:
    void SetUp() override {
        CollectorScene::SetUp();
        engine::Sounds::ResetState();
        engine::SetAudio(audio);
    }
    void TearDown() override {
        engine::SetAudio(nullptr);
        engine::Sounds::ResetState();
    }

    void BuildRun() {
        // The win needs all 25 items, so it can only come with the last arrival, and a capacity of
        // 100 lets one trip carry them.
        Build({.capacity = 100,
               .deliveriesToWin = kItems,
               .nodes = Row("Item", kItems) + Delivery(kDeliveryAt),
               .sceneNodes = R"(, {"name": "Settings", "components": [{"type": "Canvas"}], "children": [
                   {"name": "Sound", "components": [{"type": "RectTransform", "sizeDelta": [84, 84]},
                       {"type": "Image"}, {"type": "Button"}, {"type": "SoundBtnUI"}]}]})"});
    }
    /// A restart: the process starts again and a new world opens the same settings.
    void Restart() {
        // The cached sound state has to go, or the setting would not be shown to come from the
        // store. The new world also needs its frame length set again.
        engine::Sounds::ResetState();
        tw = engine::testing::TestWorld({}, tw.GetStorePtr());
        tw.SetFrameSeconds(kStep);
        audio->played.clear();
    }

    /// Picks up every item, unloads them and lets the run end; returns the coins paid in each frame.
    std::map<std::int64_t, int> PlayDelivery() {
        PickRow("Item", kItems);
        // Drops the sounds of picking up, so that the list holds the delivery alone.
        audio->played.clear();
        std::map<std::int64_t, int> paid;
        Touch("Delivery");
        // Unloading goes on after the vehicle has left; the 60 frames, 1.2 s, have to cover every
        // arrival.
        Park();
        for (int frame = 0; frame < 60; ++frame) {
            const int before = CoinController::instance->coins;
            tw.Step();
            // Frames without a payment get no entry, so the map's size is the number of separate
            // paying frames.
            if (CoinController::instance->coins != before)
                paid[tw.world().GetTime().frameCount] = CoinController::instance->coins - before;
        }
        return paid;
    }
    std::vector<engine::PlayedSound> Played(const std::string& clip) const {
        std::vector<engine::PlayedSound> out;
        for (const engine::PlayedSound& p : audio->played)
            if (p.clip == clip)
                out.push_back(p);
        return out;
    }

    /// What was played, for a readable failure.
    std::string Names() const {
        std::string out;
        for (const engine::PlayedSound& p : audio->played)
            out += p.clip + " ";
        return out;
    }

    std::shared_ptr<engine::RecordingAudio> audio = std::make_shared<engine::RecordingAudio>();
};

TEST_P(CollectorSound, EachArrivalRingsOneCoinHigherThanTheLastAndTheWinFollows) {
    BuildRun();
    const std::map<std::int64_t, int> paid = PlayDelivery();
    ASSERT_TRUE(Win::Get(tw.world())->isShowIng);
    ASSERT_EQ(paid.size(), 3u) << "three groups of arrivals";

    const std::vector<engine::PlayedSound> coins = Played("coin");
    ASSERT_EQ(coins.size(), static_cast<size_t>(kItems)) << "one coin sound per arrival";
    // Counts sounds per frame, the same shape as `paid`: a frame that pays 10 coins must hold 10
    // sounds.
    std::map<std::int64_t, int> heard;
    for (const engine::PlayedSound& c : coins)
        ++heard[c.frame];
    EXPECT_EQ(heard, paid) << "each coin sounds in the frame its item arrives";
    // Strictly rising, also between coins that sound in the same frame.
    for (size_t i = 1; i < coins.size(); ++i)
        EXPECT_LT(coins[i - 1].pitch, coins[i].pitch) << "coin " << i;
    EXPECT_FLOAT_EQ(coins.front().pitch, 1.0f);

    const std::vector<engine::PlayedSound> win = Played("win");
    ASSERT_EQ(win.size(), 1u);
    EXPECT_EQ(win[0].frame, paid.rbegin()->first) << "with the last arrival";
}

TEST_P(CollectorSound, SwitchedOffTheDeliveryIsSilentAndStaysSoAfterARestart) {
    BuildRun();
    Press(ButtonAt("Settings/Sound"));
    EXPECT_FALSE(engine::Sounds::SoundEnable(tw.world()));
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(tw.store().GetInt("SoundEnable", -1), 0);
    PlayDelivery();
    ASSERT_TRUE(Win::Get(tw.world())->isShowIng);
    EXPECT_EQ(Names(), "");

    Restart();
    BuildRun();
    PlayDelivery();
    ASSERT_TRUE(Win::Get(tw.world())->isShowIng);
    EXPECT_EQ(Names(), "");

    Press(ButtonAt("Settings/Sound"));
    EXPECT_EQ(tw.store().GetInt("SoundEnable", -1), 1);
    ASSERT_EQ(audio->played.size(), 1u) << "the press that turns sound on is heard";
    EXPECT_EQ(audio->played[0].clip, "button");
}

INSTANTIATE_TEST_SUITE_P(BothRuleSets, CollectorSound, ::testing::Values(&kFirstCollector, &kSecondCollector),
                         testing::CollectorSetName);

} // namespace
} // namespace game
