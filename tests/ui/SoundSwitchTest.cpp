/*
 * Checks the sound switch from button press to stored value, picture and played sound, using a
 * recording audio facility in place of a real one. The switch, its cached value and the audio
 * facility are process-wide, so the fixture resets them around each test. A test makes the button,
 * steps a frame so that it shows its state, then presses it through its click event.
 */
#include "TestWorld.h"
#include "engine/audio/Audio.h"
#include "engine/audio/Sounds.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Image.h"
#include "progress/GameTypes.h"
#include "ui/SoundBtnUI.h"
#include "ui/VibratorManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace game {
namespace {

using engine::Sounds;

class SoundSwitchTest : public ::testing::Test {
protected:
    // State left by an earlier test is cleared before the recorder is installed. The member
    // initialisers have run by then, so audio already points to a recorder.
    SoundSwitchTest() {
        RegisterGameTypes();
        Sounds::ResetState();
        VibratorManager::ResetState();
        engine::SetAudio(audio);
    }
    // The destructor body runs before the members go, so the global facility is detached while the
    // recorder still exists.
    ~SoundSwitchTest() override {
        engine::SetAudio(nullptr);
        Sounds::ResetState();
        VibratorManager::ResetState();
    }

    SoundBtnUI& MakeButton(const std::string& deviceModel = "iPhone12,1") {
        tw.world().GetPlatform().deviceModel = deviceModel;
        engine::Node& node = tw.world().CreateNode("SoundBtn");
        node.AddComponent<engine::Image>();
        node.AddComponent<engine::Button>();
        auto& ui = node.AddComponent<SoundBtnUI>();
        ui.soundOnSprite = onSprite;
        ui.soundOffSprite = offSprite;
        return ui;
    }
    engine::SpritePtr Shown(const SoundBtnUI& ui) const { return ui.GetNode().GetComponent<engine::Image>()->sprite; }
    static void Press(SoundBtnUI& ui) { ui.GetNode().GetComponent<engine::Button>()->onClick.Invoke(); }
    static engine::SpritePtr NamedSprite(const char* name) {
        auto sprite = std::make_shared<engine::Sprite>();
        sprite->name = name;
        return sprite;
    }

    engine::testing::TestWorld tw;
    std::shared_ptr<engine::RecordingAudio> audio = std::make_shared<engine::RecordingAudio>();
    engine::SpritePtr onSprite = NamedSprite("sound_on");
    engine::SpritePtr offSprite = NamedSprite("sound_off");
};

TEST_F(SoundSwitchTest, OnAtFirstStartThenEachPressTogglesStoresShowsAndIsHeardOnlyWhenTurnedOn) {
    SoundBtnUI& ui = MakeButton();
    tw.Step();
    EXPECT_EQ(Shown(ui), onSprite);
    EXPECT_FALSE(tw.store().HasKey("SoundEnable")) << "reading the switch writes nothing";

    Press(ui);
    EXPECT_FALSE(Sounds::SoundEnable(tw.world()));
    // The default of -1 tells a missing key apart from a stored 0.
    EXPECT_EQ(tw.store().GetInt("SoundEnable", -1), 0);
    EXPECT_EQ(Shown(ui), offSprite);
    EXPECT_TRUE(audio->played.empty());
    EXPECT_EQ(audio->stopAllCount, 1) << "switching off silences what is still playing";

    Press(ui);
    EXPECT_EQ(tw.store().GetInt("SoundEnable", -1), 1);
    EXPECT_EQ(Shown(ui), onSprite);
    ASSERT_EQ(audio->played.size(), 1u);
    EXPECT_EQ(audio->played[0].clip, "button");
    // The sound belongs to the current frame, so it is played during the press and not on a later
    // step.
    EXPECT_EQ(audio->played[0].frame, tw.world().GetTime().frameCount);

    EXPECT_FALSE(tw.store().HasKey("VibratorEnable")) << "each switch has its own key";
    EXPECT_TRUE(VibratorManager::VibratorEnable(tw.world()));
}

TEST_F(SoundSwitchTest, StoredOffIsReadOnceAndSilencesEverySound) {
    tw.store().SetInt("SoundEnable", 0);
    SoundBtnUI& ui = MakeButton();
    tw.Step();
    EXPECT_EQ(Shown(ui), offSprite);
    // Walks the enum up to its Count entry, so a sound added before Count is covered too; 0 is
    // what Play returns when nothing was started.
    for (int i = 0; i < static_cast<int>(engine::Sound::Count); ++i)
        EXPECT_EQ(Sounds::Play(tw.world(), static_cast<engine::Sound>(i)), 0u);
    EXPECT_TRUE(audio->played.empty());
    tw.store().SetInt("SoundEnable", 1);
    EXPECT_FALSE(Sounds::SoundEnable(tw.world())) << "the store is read on first use only";
}

TEST_F(SoundSwitchTest, RepeatsOfOneSoundInAFrameShareTheLoudness) {
    Sounds::Play(tw.world(), engine::Sound::Coin, 0.6f);
    Sounds::Play(tw.world(), engine::Sound::Coin, 0.6f);
    Sounds::Play(tw.world(), engine::Sound::PickUp, 0.6f);
    Sounds::Play(tw.world(), engine::Sound::Coin, 0.6f);
    tw.Step();
    Sounds::Play(tw.world(), engine::Sound::Coin, 0.6f);
    std::vector<float> volumes;
    for (const engine::PlayedSound& p : audio->played)
        volumes.push_back(p.volume);
    // The nth repeat of a sound within a frame gets its volume divided by n: 0.6, 0.6 / 2 = 0.3,
    // 0.6 / 3 = 0.2. PickUp is counted separately and stays at 0.6, and the step to a new frame
    // puts Coin back to 0.6.
    EXPECT_EQ(volumes, (std::vector<float>{0.6f, 0.3f, 0.6f, 0.2f, 0.6f}));
}

// The vibration button hides itself on this kind of device; the sound button must stay and keep
// working.
TEST_F(SoundSwitchTest, TabletsKeepTheSoundButton) {
    SoundBtnUI& ui = MakeButton("iPad7,5");
    tw.Step();
    EXPECT_TRUE(ui.GetNode().ActiveSelf());
    Press(ui);
    EXPECT_EQ(Shown(ui), offSprite);
}

} // namespace
} // namespace game
