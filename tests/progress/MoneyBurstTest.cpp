/*
 * Runs the same MoneyBurst tests against both rule sets' components, addMoney and N_AddMoney,
 * which differ in operation names and label wording. Amounts are added to a pending sum, and a
 * call shows the sum as a rising label once the throttle has ended and the sum is at least one. A
 * label is a child of the area node while it rises and a child of the component's own node while
 * it is idle, so the tests follow it by counting the children of the two.
 */
#include "progress/MoneyBurst.h"

#include "MainModeFixture.h"
#include "engine/canvas/Text.h"
#include "progress/N_AddMoney.h"
#include "progress/ProgressStrings.h"
#include "progress/addMoney.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace game {
namespace {

/// Drives either rule set's component through its own operation names.
struct BurstKind {
    RuleSet rules;
    const char* type;
    // Adds to the pending sum and may show nothing, whereas create raises a label at once.
    std::function<void(int)> show;
    std::function<void(int)> create;
};

// The instance is looked up on each call and not when this constant is built, because no scene
// exists at that time.
const BurstKind kFirst{RuleSet::First, "addMoney", [](int n) { addMoney::instance->shownum(n); },
                       [](int n) { addMoney::instance->creatmoney(n); }};
const BurstKind kSecond{RuleSet::Second, "N_AddMoney", [](int n) { N_AddMoney::instance->ShowNum(n); },
                        [](int n) { N_AddMoney::instance->CreatMoney(n); }};

class MoneyBurstTest : public testing::MainModeFixture, public ::testing::WithParamInterface<const BurstKind*> {
protected:
    void SetUp() override {
        MainModeFixture::SetUp();
        tw.SetFrameSeconds(0.05f);
        // The area lies away from the origin so that a label's local and world positions differ.
        tw.Load(std::string(R"({"nodes": [
            {"name": "LabelTemplate", "active": false, "components": [{"type": "Text"}]},
            {"name": "Area", "position": [10, 500, 0]},
            {"name": "Money", "components": [{"type": ")") +
                GetParam()->type + R"(", "labelTemplate": "LabelTemplate", "labelArea": "Area"}]}]})");
        tw.Step();
    }
    void Show(int n) { GetParam()->show(n); }
    engine::Node& Area() { return At("Area"); }
    engine::Node& Pool() { return At("Money"); }
    std::string LabelText(int amount) const {
        return ProgressStrings::MoneyLabelPrefix(GetParam()->rules) + std::to_string(amount) +
               ProgressStrings::MoneyLabelSuffix(GetParam()->rules);
    }
    std::vector<std::string> RisingTexts() {
        std::vector<std::string> out;
        for (const auto& label : Area().Children())
            out.push_back(label->GetComponent<engine::Text>()->text);
        return out;
    }
};

TEST_P(MoneyBurstTest, SumsAmountsWhileThrottledAndShowsThemOnTheNextCall) {
    Show(1);
    tw.Step();
    Show(1);
    tw.Step();
    Show(1);
    EXPECT_EQ(RisingTexts(), (std::vector<std::string>{LabelText(1)}));
    // The throttle outlasts the first two steps, 0.1 s in all, so two amounts are held back. The
    // next call adds its own: 1 + 1 + 1 = 3.
    tw.StepSeconds(0.3f);
    EXPECT_EQ(RisingTexts().size(), 1u) << "the throttle's end alone shows nothing";
    Show(1);
    EXPECT_EQ(RisingTexts(), (std::vector<std::string>{LabelText(1), LabelText(3)}));
}

TEST_P(MoneyBurstTest, ShowsOnlyOnceThePendingSumReachesOne) {
    Show(0);
    EXPECT_TRUE(RisingTexts().empty());
    Show(-2);
    // The sum goes 0 - 2 + 1 = -1, which shows nothing and does not start the throttle. Adding 2
    // brings it to 1, which is shown and cleared.
    Show(1);
    EXPECT_TRUE(RisingTexts().empty());
    auto* burst = Pool().GetComponent<MoneyBurst>();
    EXPECT_TRUE(burst->isReady);
    EXPECT_EQ(burst->PendingAmount(), -1);
    Show(2);
    EXPECT_EQ(RisingTexts(), (std::vector<std::string>{LabelText(1)}));
    EXPECT_FALSE(burst->isReady);
    EXPECT_EQ(burst->PendingAmount(), 0);
}

TEST_P(MoneyBurstTest, LabelRisesFromARandomSidewaysOffsetAndReturnsToThePool) {
    GetParam()->create(5);
    ASSERT_EQ(Area().ChildCount(), 1);
    engine::Node& label = *Area().GetChild(0);
    const engine::Vector3 start = label.LocalPosition();
    EXPECT_GE(start.x, -100.0f);
    EXPECT_LE(start.x, 99.0f);
    EXPECT_EQ(start.x, std::floor(start.x));
    EXPECT_EQ(start.y, 0.0f);
    EXPECT_EQ(label.LocalScale(), engine::Vector3::One());
    tw.StepSeconds(0.5f);
    EXPECT_GT(label.LocalPosition().y, 0.0f);
    EXPECT_LT(label.LocalPosition().y, MoneyBurst::kRiseHeight);
    tw.StepSeconds(0.5f);
    // Back in the pool, idle, where it ended: 150 above its start.
    ASSERT_EQ(Pool().ChildCount(), 1);
    EXPECT_EQ(Pool().GetChild(0), &label);
    EXPECT_FALSE(label.ActiveSelf());
    // World positions are compared because the label has changed parents: with the area at (10,
    // 500, 0) it ends at (10 + x, 650, 0).
    EXPECT_EQ(label.Position(), Area().Position() + engine::Vector3(start.x, MoneyBurst::kRiseHeight, 0.0f));
}

TEST_P(MoneyBurstTest, PoolGrowsOnlyWhenNoIdleLabelIsLeft) {
    Show(1);
    // A quarter of a second is enough to end the throttle but not the first label's rise.
    tw.StepSeconds(0.25f);
    Show(1);
    EXPECT_EQ(Area().ChildCount(), 2) << "the first label still rises, so a second copy is made";
    tw.StepSeconds(1.1f);
    EXPECT_EQ(Area().ChildCount(), 0);
    EXPECT_EQ(Pool().ChildCount(), 2);
    Show(4);
    EXPECT_EQ(Area().ChildCount(), 1);
    EXPECT_EQ(Pool().ChildCount(), 1) << "an idle label is reused";
    EXPECT_EQ(RisingTexts(), (std::vector<std::string>{LabelText(4)}));
    EXPECT_TRUE(Area().GetChild(0)->ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(RuleSets, MoneyBurstTest, ::testing::Values(&kFirst, &kSecond),
                         [](const auto& param) { return std::string(param.param->type); });

} // namespace
} // namespace game
