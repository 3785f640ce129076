// The shipped scene answers the player: a greyed buy button shakes when pressed and names what is missing, and the
// goal line fades once the player has done what it says. Played on the real frame loop with a finger.

#include "Autoplay.h"
#include "ContentTypes.h"
#include "TestWorld.h"
#include "engine/assets/SceneLoader.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "progress/CoinController.h"
#include "progress/ProgressStrings.h"
#include "ui/LevelUp.h"
#include "ui/UiStrings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Node;
using engine::testing::TestWorld;

class Feedback : public ::testing::Test {
protected:
    void SetUp() override { app::RegisterContentTypes(); }

    void Start(int storedCoins) {
        tw.store().SetInt(game::ProgressStrings::CoinKey(), storedCoins);
        ASSERT_TRUE(engine::SceneLoader::LoadScene(tw.world(), "main").ok);
        tw.Step();
    }

    /// A finger taps the middle of the node's box.
    void Tap(const Node& node) {
        const auto c = node.GetComponent<engine::RectTransform>()->WorldCorners();
        const engine::Vector2 middle{(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
        tw.SetPointer(middle, true);
        tw.Step();
        tw.SetPointer(middle, false);
        tw.Step();
    }

    TestWorld tw;
};

TEST_F(Feedback, AGreyedBuyButtonShakesWhenPressedAndNamesTheCoinsMissing) {
    Start(50);
    game::LevelUp* upgrade = game::LevelUp::Get(tw.world());
    ASSERT_NE(upgrade, nullptr);
    upgrade->Show();
    tw.Step();
    engine::Button* buy = upgrade->buyButton.GetAlive();
    ASSERT_NE(buy, nullptr);
    EXPECT_FALSE(buy->IsInteractable()) << "greyed while the balance is short";
    const auto* label = buy->GetNode().GetComponentInChildren<engine::Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, game::UiStrings::BuyMissingLabel(150));

    const engine::Vector3 rest = buy->GetNode().LocalPosition();
    Tap(buy->GetNode());
    float widest = 0.0f;
    for (int frame = 0; frame < 40; ++frame) {
        widest = std::max(widest, std::fabs(buy->GetNode().LocalPosition().x - rest.x));
        EXPECT_NEAR(buy->GetNode().LocalPosition().y, rest.y, 1e-3f) << "a sideways shake";
        tw.Step();
    }
    EXPECT_GT(widest, 4.0f) << "the button shook";
    EXPECT_EQ(buy->GetNode().LocalPosition(), rest) << "and came to rest where it was";
    EXPECT_EQ(game::CoinController::instance->coins, 50) << "nothing was bought";
    EXPECT_EQ(label->text, game::UiStrings::BuyMissingLabel(150));

    // Presses in quick succession never walk the button away from its place.
    for (int k = 0; k < 4; ++k)
        Tap(buy->GetNode());
    tw.StepSeconds(1.0f);
    EXPECT_EQ(buy->GetNode().LocalPosition(), rest);
}

TEST_F(Feedback, TheGoalLineFadesOnceTheFirstLoadIsPaidFor) {
    Start(120);
    app::Autoplay autoplay(tw.world());
    autoplay.Install();
    Node& goal = tw.Get("Canvas/Main/Goal");
    const auto* text = goal.GetComponent<engine::Text>();
    ASSERT_NE(text, nullptr);
    const float shown = text->color.a;
    ASSERT_GT(shown, 0.5f);
    auto paid = [&] { return tw.store().GetInt(game::ProgressStrings::CoinKey(), 0) > 120; };
    int frame = 0;
    for (; frame < 1500 && !paid(); ++frame) {
        tw.Step();
        ASSERT_EQ(text->color.a, shown) << "shown until the first item is paid for, frame " << frame;
    }
    ASSERT_TRUE(paid()) << "no delivery within 25 s of play";
    tw.StepSeconds(1.0f);
    EXPECT_EQ(text->color.a, 0.0f);
}

} // namespace
