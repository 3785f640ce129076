/*
 * Checks the vibration switch and the haptic calls behind it, with a recording facility installed
 * as the global one. The button and other subscribers learn of changes through the manager, which
 * caches the switch after its first read of the store. That cache and the facility outlive a
 * single world, so the fixture resets them around each test, and loops that need a fresh start do
 * so themselves. Patterns obey the switch, continuous vibration does not, and a failing device
 * ends in a log entry.
 */
#include "RecordingHaptics.h"
#include "TestWorld.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Image.h"
#include "progress/GameTypes.h"
#include "ui/VibratorBtnUI.h"
#include "ui/VibratorManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game {
namespace {

using engine::HapticType;

const std::string kKey = "VibratorEnable";

class VibratorTest : public ::testing::Test {
protected:
    VibratorTest() : haptics(std::make_shared<testing::RecordingHaptics>()) {
        RegisterGameTypes();
        VibratorManager::ResetState();
        engine::SetHaptics(haptics);
    }
    ~VibratorTest() override {
        // Runs before the members are destroyed, so the global facility no longer refers to this
        // test's recorder when the fixture goes.
        engine::SetHaptics(nullptr);
        VibratorManager::ResetState();
    }

    /// The switch's button as level data lays it out: a button and an image beside the component.
    VibratorBtnUI& MakeButton(const std::string& deviceModel = "iPhone12,1") {
        // Set before the component is added, because the model decides whether the button hides
        // itself when it starts.
        tw.world().GetPlatform().deviceModel = deviceModel;
        engine::Node& node = tw.world().CreateNode("VibratorBtn");
        node.AddComponent<engine::Image>();
        node.AddComponent<engine::Button>();
        auto& ui = node.AddComponent<VibratorBtnUI>();
        ui.vibratorOnSprite = onSprite;
        ui.vibratorOffSprite = offSprite;
        return ui;
    }
    engine::SpritePtr Shown(const VibratorBtnUI& ui) const {
        return ui.GetNode().GetComponent<engine::Image>()->sprite;
    }
    static void Press(VibratorBtnUI& ui) { ui.GetNode().GetComponent<engine::Button>()->onClick.Invoke(); }
    std::optional<int> Stored() {
        // Asking for the key first keeps "nothing stored" apart from a stored 0.
        if (!tw.store().HasKey(kKey))
            return std::nullopt;
        return tw.store().GetInt(kKey);
    }

    engine::testing::TestWorld tw;
    std::shared_ptr<testing::RecordingHaptics> haptics;
    static engine::SpritePtr NamedSprite(const char* name) {
        auto sprite = std::make_shared<engine::Sprite>();
        sprite->name = name;
        return sprite;
    }

    engine::SpritePtr onSprite = NamedSprite("vibration_on");
    engine::SpritePtr offSprite = NamedSprite("vibration_off");
};

TEST_F(VibratorTest, FirstStartWithNothingStoredIsOnAndShowsTheOnSprite) {
    VibratorBtnUI& ui = MakeButton();
    tw.Step();
    EXPECT_EQ(Shown(ui), onSprite);
    EXPECT_TRUE(VibratorManager::VibratorEnable(tw.world()));
    EXPECT_EQ(Stored(), std::nullopt) << "reading the switch writes nothing";
    EXPECT_TRUE(haptics->patterns.empty());
}

TEST_F(VibratorTest, StoredValueIsReadOnceAndOnlyOneMeansOn) {
    struct Case {
        int stored;
        bool on;
    };
    for (const Case c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}}) {
        SCOPED_TRACE(c.stored);
        // Both the cache and the world are renewed for each case; with the cache kept, the second
        // case would still see the first one's answer.
        VibratorManager::ResetState();
        tw = engine::testing::TestWorld();
        tw.store().SetInt(kKey, c.stored);
        VibratorBtnUI& ui = MakeButton();
        tw.Step();
        EXPECT_EQ(Shown(ui), c.on ? onSprite : offSprite);
        // Writes the opposite value behind the manager's back. The answer must stay the same,
        // which shows that it comes from the cache.
        tw.store().SetInt(kKey, c.on ? 0 : 1);
        EXPECT_EQ(VibratorManager::VibratorEnable(tw.world()), c.on) << "the store is read on first use only";
    }
}

TEST_F(VibratorTest, EachPressTogglesStoresShowsAndPlaysOnlyWhenTurnedOn) {
    VibratorBtnUI& ui = MakeButton();
    tw.Step();

    Press(ui);
    EXPECT_FALSE(VibratorManager::VibratorEnable(tw.world()));
    EXPECT_EQ(Stored(), 0);
    EXPECT_EQ(Shown(ui), offSprite);
    EXPECT_TRUE(haptics->patterns.empty());

    Press(ui);
    EXPECT_TRUE(VibratorManager::VibratorEnable(tw.world()));
    EXPECT_EQ(Stored(), 1);
    EXPECT_EQ(Shown(ui), onSprite);
    // The list covers both presses: switching off added nothing and switching on added one
    // Selection pattern.
    EXPECT_EQ(haptics->patterns, std::vector<HapticType>{HapticType::Selection});
}

TEST_F(VibratorTest, TabletsAndPlayersHideTheButtonAndNeverSubscribe) {
    for (const char* model : {"iPad7,5", "iPod9,1"}) {
        SCOPED_TRACE(model);
        VibratorManager::ResetState();
        tw = engine::testing::TestWorld();
        VibratorBtnUI& ui = MakeButton(model);
        tw.Step(2);
        EXPECT_FALSE(ui.GetNode().ActiveSelf());
        // With no click handler attached, pressing the hidden button would do nothing.
        EXPECT_EQ(ui.GetNode().GetComponent<engine::Button>()->onClick.Count(), 0);
        VibratorManager::Switch(tw.world());
        // The switch has just changed, yet the image still has no sprite, so the button is not
        // listening to the manager either.
        EXPECT_EQ(Shown(ui), nullptr);
    }
}

TEST_F(VibratorTest, SubscriberHearsTheStateAtOnceAndChangesGoOnAfterTheButtonIsRemoved) {
    VibratorBtnUI& ui = MakeButton();
    tw.Step();
    int told = 0;
    VibratorManager::BindEvent(tw.world(), [&](bool) { ++told; });
    EXPECT_EQ(told, 1) << "a new subscriber hears the current state at once";
    // Removing the button must end its own subscription without disturbing others: the next change
    // reaches the remaining subscriber and brings its count to 2.
    tw.world().Destroy(ui.GetNode());
    tw.Step();
    VibratorManager::Switch(tw.world());
    EXPECT_EQ(told, 2);
}

/// Calls UpdateTrigger every frame, as a driving sound or a rumbling surface would.
class TriggerEveryFrame final : public engine::Component {
public:
    // Both pointers are borrowed from the test and must be set before the first frame, since
    // Update uses them unchecked.
    std::vector<double>* playedAt = nullptr;
    testing::RecordingHaptics* haptics = nullptr;
    void Update() override {
        // UpdateTrigger is judged by its effect: if the recorder's list has grown across the call,
        // the pattern was played, and the time is noted.
        const size_t before = haptics->patterns.size();
        VibratorManager::UpdateTrigger(GetWorld(), HapticType::LightImpact, 0.5f);
        if (haptics->patterns.size() != before)
            playedAt->push_back(GetWorld().GetTime().RealtimeSinceStartup());
    }
};

TEST_F(VibratorTest, UpdateTriggerPlaysAtMostTwicePerSecondAndNothingInTheFirstHalfSecond) {
    std::vector<double> playedAt;
    auto& trigger = tw.world().CreateNode("Engine").AddComponent<TriggerEveryFrame>();
    trigger.playedAt = &playedAt;
    trigger.haptics = haptics.get();
    tw.Step(29); // 0.483 s
    EXPECT_TRUE(playedAt.empty());
    tw.StepSeconds(2.5f);
    // About three seconds have passed by now. Plays at least 0.5 s apart, with none in the first
    // half second, give roughly five; the range leaves room for a play that slips to a later
    // frame.
    ASSERT_GE(playedAt.size(), 4u);
    EXPECT_LE(playedAt.size(), 6u);
    for (size_t i = 1; i < playedAt.size(); ++i)
        EXPECT_GE(playedAt[i] - playedAt[i - 1], 0.5 - 1e-6) << "between plays " << i - 1 << " and " << i;
}

TEST_F(VibratorTest, TriggerPlaysNothingWhileSwitchedOff) {
    VibratorManager::SetVibratorEnable(tw.world(), false);
    VibratorManager::Trigger(tw.world(), HapticType::Success);
    VibratorManager::SetVibratorEnable(tw.world(), true);
    VibratorManager::Trigger(tw.world(), HapticType::Warning);
    // The Success pattern is lost and not held back for later, and turning the switch on through
    // the setter plays nothing by itself.
    EXPECT_EQ(haptics->patterns, std::vector<HapticType>{HapticType::Warning});
}

TEST_F(VibratorTest, TapticEngineByModelGeneration) {
    struct Case {
        const char* model;
        bool taptic;
    };
    // The generation is the number between "iPhone" and the comma, and 9 is the first that counts.
    // It is compared as a number, since as text "10" would sort before "9". Other families fail
    // whatever their number, as do names where the number is missing or not made of digits alone.
    for (const Case c :
         {Case{"iPhone9,1", true}, Case{"iPhone8,1", false}, Case{"iPhone10,3", true}, Case{"iPhone14,2", true},
          Case{"iPhone7,2", false}, Case{"iPad13,1", false}, Case{"iPod9,1", false}, Case{"iPhone", false},
          Case{"iPhoneX,1", false}, Case{"iPhone1x,1", false}, Case{"headless", false}, Case{"", false}}) {
        SCOPED_TRACE(c.model);
        tw.world().GetPlatform().deviceModel = c.model;
        EXPECT_EQ(VibratorManager::IsTapticEngine(tw.world()), c.taptic);
    }
}

TEST_F(VibratorTest, HapticsFailureIsLoggedAndChangesNothing) {
    haptics->failWith = "haptic device lost";
    VibratorBtnUI& ui = MakeButton();
    tw.Step();
    Press(ui); // off: plays nothing, logs nothing
    EXPECT_TRUE(tw.world().GetLog().Entries().empty());
    Press(ui); // on: the pattern fails
    ASSERT_EQ(tw.world().GetLog().Entries().size(), 1u);
    EXPECT_EQ(tw.world().GetLog().Entries()[0].text, "Error:haptic device lost");
    // The failure stops at the log: the press still leaves the switch on and the button showing
    // the on sprite.
    EXPECT_TRUE(VibratorManager::VibratorEnable(tw.world()));
    EXPECT_EQ(Shown(ui), onSprite);

    VibratorManager::StartContinuousVibration(tw.world(), 0.5f, 0.3f, 1.0f, HapticType::HeavyImpact);
    VibratorManager::StopContinuousVibration(tw.world());
    // Starting and stopping each add one entry to the one from the press, so a failure is logged
    // per call.
    EXPECT_EQ(tw.world().GetLog().Entries().size(), 3u);

    engine::SetHaptics(nullptr); // the platform's own facility without a device
    VibratorManager::Trigger(tw.world(), HapticType::Selection);
    EXPECT_EQ(tw.world().GetLog().Entries().back().text, "Error:no haptic device");
}

TEST_F(VibratorTest, ContinuousVibrationIgnoresTheSwitch) {
    VibratorManager::SetVibratorEnable(tw.world(), false);
    VibratorManager::StartContinuousVibration(tw.world(), 0.8f, 0.2f, 1.5f, HapticType::MediumImpact);
    // Stopping has to work with the switch off as well, or a vibration started in that state could
    // not be ended early.
    VibratorManager::StopContinuousVibration(tw.world());
    ASSERT_EQ(haptics->continuous.size(), 1u);
    EXPECT_FLOAT_EQ(haptics->continuous[0].intensity, 0.8f);
    EXPECT_FLOAT_EQ(haptics->continuous[0].sharpness, 0.2f);
    EXPECT_FLOAT_EQ(haptics->continuous[0].durationSeconds, 1.5f);
    EXPECT_EQ(haptics->continuous[0].fallback, HapticType::MediumImpact);
    EXPECT_EQ(haptics->stops, 1);
}

} // namespace
} // namespace game
