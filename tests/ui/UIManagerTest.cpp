/*
 * Checks how the manager collects the panels below its node, finds them by class and lets go of
 * them, and how a panel handles its show and hide callbacks. Scenes are loaded from JSON whose
 * type names must be registered first, which the fixture does once per process. Lookups go through
 * static functions that take the world, so each test's own world keeps its panels apart. The
 * callback tests extend the fixture with one ready panel and call Show and Hide on it directly.
 */
#include "ui/UIManager.h"

#include "TestWorld.h"
#include "engine/assets/Reflect.h"
#include "progress/GameTypes.h"
#include "ui/UIPanel.h"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

namespace game {
namespace {

class AlphaPanel : public UIPanel {
public:
    // Counts runs of the creation handler, which shows whether an inactive panel has been woken
    // yet. The override calls the base first so that the panel's own setup still takes place.
    int awakeCount = 0;

protected:
    void Awake() override {
        UIPanel::Awake();
        ++awakeCount;
    }
};

// Adds nothing to its base; it exists so that a lookup by exact class can be told from one that
// would accept any derived panel.
class BetaPanel final : public AlphaPanel {};

/// Runs its show callback when told to, as a subclass that wants one does.
class CallbackPanel final : public UIPanel {
public:
    void Announce() { InvokeShowAction(); }
};

/// Looks a panel up from its own creation handler, which may run before the manager's.
class EarlyLookup final : public engine::Component {
public:
    // Keeps the answer seen during Awake, because by the time the test can ask, the manager has
    // been created anyway.
    bool found = false;
    void Awake() override { found = UIManager::GetPanel<AlphaPanel>(GetWorld()) != nullptr; }
};

void RegisterFixtureTypes() {
    static const bool done = [] {
        RegisterGameTypes();
        // The unary plus turns each captureless lambda into a plain function pointer. Without it
        // the lambdas would have different types and the braced list could not be deduced.
        for (auto* registration :
             {+[] {
                  engine::RegisterComponent<AlphaPanel>("AlphaPanel")
                      .Field("isShowIng", &AlphaPanel::isShowIng)
                      .Field("addToUIManager", &AlphaPanel::addToUIManager);
              },
              +[] {
                  engine::RegisterComponent<BetaPanel>("BetaPanel").Field("addToUIManager", &BetaPanel::addToUIManager);
              },
              +[] { engine::RegisterComponent<CallbackPanel>("CallbackPanel"); },
              +[] { engine::RegisterComponent<EarlyLookup>("EarlyLookup"); }})
            registration();
        return true;
    }();
    (void)done;
}

class UIManagerTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterFixtureTypes(); }
    engine::testing::TestWorld tw;
};

TEST_F(UIManagerTest, RegistersEveryPanelBelowUnderItsExactClassInactiveOnesIncluded) {
    tw.Load(R"({"nodes": [{"name": "Canvas", "components": [{"type": "UIManager"}], "children": [
        {"name": "A", "components": [{"type": "AlphaPanel"}]},
        {"name": "B", "active": false, "components": [{"type": "BetaPanel"}]},
        {"name": "Unlisted", "active": false,
         "components": [{"type": "AlphaPanel", "addToUIManager": false, "isShowIng": true}]}]}]})");
    AlphaPanel* alpha = UIManager::GetPanel<AlphaPanel>(tw.world());
    BetaPanel* beta = UIManager::GetPanel<BetaPanel>(tw.world());
    ASSERT_NE(alpha, nullptr);
    ASSERT_NE(beta, nullptr);
    EXPECT_EQ(&alpha->GetNode(), &tw.Get("Canvas/A"));
    // Found only under its exact class: neither a subclass nor the base answers for another class.
    EXPECT_EQ(dynamic_cast<BetaPanel*>(alpha), nullptr);
    // Three panels in the scene derive from UIPanel, yet asking for the base class finds none of
    // them.
    EXPECT_EQ(UIManager::GetPanel<UIPanel>(tw.world()), nullptr);

    // Registered or not, a panel's shown state mirrors its node at initialisation.
    engine::Node& canvas = tw.Get("Canvas");
    // Reached by child index, because a lookup by class would return the panel on node A. Its JSON
    // claims isShowIng is true while its node is inactive; the node wins.
    AlphaPanel* unlisted = canvas.GetChild(2)->GetComponent<AlphaPanel>();
    EXPECT_FALSE(unlisted->isShowIng);
    EXPECT_FALSE(beta->isShowIng);
    EXPECT_TRUE(alpha->isShowIng);
    // Panels() also counts the unlisted panel, so its size is not the number of panels that can be
    // found by class.
    EXPECT_EQ(UIManager::Instance(tw.world())->Panels().size(), 3u);

    // An inactive panel can be shown by class; its creation handler runs at that first activation.
    EXPECT_EQ(beta->awakeCount, 0);
    UIManager::ShowPanel<BetaPanel>(tw.world());
    EXPECT_EQ(beta->awakeCount, 1);
    EXPECT_TRUE(beta->GetNode().ActiveInHierarchy());
    EXPECT_TRUE(beta->isShowIng);
}

TEST_F(UIManagerTest, LaterPanelOfTheSameClassReplacesTheEarlierOne) {
    tw.Load(R"({"nodes": [{"name": "Canvas", "components": [{"type": "UIManager"}], "children": [
        {"name": "First", "components": [{"type": "AlphaPanel"}]},
        {"name": "Second", "components": [{"type": "AlphaPanel"}]},
        {"name": "Skipped", "components": [{"type": "AlphaPanel", "addToUIManager": false}]}]}]})");
    // Second replaces First because it comes later among the children. Skipped comes later still
    // but opts out, so it replaces nothing.
    EXPECT_EQ(&UIManager::GetPanel<AlphaPanel>(tw.world())->GetNode(), &tw.Get("Canvas/Second"));
}

TEST_F(UIManagerTest, FirstLookupInitialisesTheManagerBeforeItsOwnCreation) {
    // Early stands before the canvas, so its lookup can run while the manager has not been created
    // yet. It finds the panel only if the lookup itself initialises the manager.
    auto r = tw.Load(R"({"nodes": [
        {"name": "Early", "components": [{"type": "EarlyLookup"}]},
        {"name": "Canvas", "components": [{"type": "UIManager"}], "children": [
            {"name": "A", "components": [{"type": "AlphaPanel"}]}]}]})");
    EXPECT_TRUE(r.nodes[0]->GetComponent<EarlyLookup>()->found);
    EXPECT_EQ(UIManager::Instance(tw.world()), r.nodes[1]->GetComponent<UIManager>());
}

TEST_F(UIManagerTest, PanelsAddedAfterInitialisationAreNotRegistered) {
    tw.Load(R"({"nodes": [{"name": "Canvas", "components": [{"type": "UIManager"}]}]})");
    engine::Node& late = tw.world().CreateNode("Late", &tw.Get("Canvas"));
    // The manager gathered its panels during the load and does not look again, so a panel added to
    // its node afterwards stays unknown to lookups.
    late.AddComponent<AlphaPanel>();
    EXPECT_EQ(UIManager::GetPanel<AlphaPanel>(tw.world()), nullptr);
}

TEST_F(UIManagerTest, SecondManagerRegistersNothing) {
    tw.Load(R"({"nodes": [
        {"name": "One", "components": [{"type": "UIManager"}], "children": [
            {"name": "A", "components": [{"type": "AlphaPanel"}]}]},
        {"name": "Two", "components": [{"type": "UIManager"}], "children": [
            {"name": "B", "components": [{"type": "BetaPanel"}]}]}]})");
    // The first manager stays the instance, and the panel below the second cannot be found
    // although its node is in the scene.
    EXPECT_EQ(UIManager::Instance(tw.world()), tw.Get("One").GetComponent<UIManager>());
    EXPECT_NE(UIManager::GetPanel<AlphaPanel>(tw.world()), nullptr);
    EXPECT_EQ(UIManager::GetPanel<BetaPanel>(tw.world()), nullptr);
}

TEST_F(UIManagerTest, WithoutAManagerLookupsYieldNothingAndDoNothing) {
    tw.Load(R"({"nodes": [{"name": "A", "components": [{"type": "AlphaPanel"}]}]})");
    EXPECT_EQ(UIManager::Instance(tw.world()), nullptr);
    // A matching panel does exist here, but without a manager the call returns null and leaves
    // that panel's node active.
    EXPECT_EQ(UIManager::HidePanel<AlphaPanel>(tw.world()), nullptr);
    EXPECT_TRUE(tw.Get("A").ActiveSelf());
}

TEST_F(UIManagerTest, ADestroyedManagerIsReplacedByTheNextOneFound) {
    auto r = tw.Load(R"({"nodes": [{"name": "Old", "components": [{"type": "UIManager"}], "children": [
        {"name": "A", "components": [{"type": "AlphaPanel"}]}]}]})");
    ASSERT_NE(UIManager::GetPanel<AlphaPanel>(tw.world()), nullptr);
    tw.world().Destroy(*r.nodes[0]);
    // The step lets the destruction take effect; after it the instance must read as null and not
    // as a pointer to the old manager.
    tw.Step();
    EXPECT_EQ(UIManager::Instance(tw.world()), nullptr);
    tw.Load(R"({"nodes": [{"name": "New", "components": [{"type": "UIManager"}], "children": [
        {"name": "B", "components": [{"type": "BetaPanel"}]}]}]})");
    EXPECT_EQ(UIManager::Instance(tw.world()), tw.Get("New").GetComponent<UIManager>());
    EXPECT_NE(UIManager::GetPanel<BetaPanel>(tw.world()), nullptr);
}

class UIPanelCallbacks : public UIManagerTest {
protected:
    void SetUp() override {
        UIManagerTest::SetUp();
        tw.Load(R"({"nodes": [{"name": "Canvas", "components": [{"type": "UIManager"}], "children": [
            {"name": "P", "components": [{"type": "CallbackPanel"}]}]}]})");
        panel = UIManager::GetPanel<CallbackPanel>(tw.world());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // pointer without checking it.
        ASSERT_NE(panel, nullptr);
    }
    CallbackPanel* panel = nullptr;
};

TEST_F(UIPanelCallbacks, ShowKeepsEarlierArgumentsUnlessGivenNewOnes) {
    panel->Show(7, std::string("seven"));
    // A call without arguments keeps the two stored ones. The later call with one argument
    // replaces the whole list, leaving one entry and not three.
    panel->Show();
    ASSERT_EQ(panel->ShownArgs().size(), 2u);
    EXPECT_EQ(std::any_cast<int>(panel->ShownArgs()[0]), 7);
    // The value is wrapped in std::string because any_cast needs the exact stored type; a bare
    // literal would be held as a character pointer.
    panel->Show(std::string("eight"));
    ASSERT_EQ(panel->ShownArgs().size(), 1u);
    EXPECT_EQ(std::any_cast<std::string>(panel->ShownArgs()[0]), "eight");
}

TEST_F(UIPanelCallbacks, HideCallbackRegisteredAfterShowRunsOnceTheNodeIsOff) {
    std::vector<std::string> calls;
    // Registered before Show, which clears earlier callbacks, so this one must not run. Callbacks
    // therefore have to be attached after Show, as the chained call below does.
    panel->OnPanelHide([&](const std::any&) { calls.push_back("dropped"); });
    panel->Show().OnPanelHide([&](const std::any& arg) {
        // The node's state is read inside the callback, so the recorded text proves that the node
        // was switched off before the callback ran.
        calls.push_back(std::string(panel->GetNode().ActiveSelf() ? "active:" : "inactive:") +
                        std::any_cast<std::string>(arg));
    });
    EXPECT_TRUE(panel->isShowIng);
    panel->Hide(std::string("bye"));
    EXPECT_FALSE(panel->isShowIng);
    EXPECT_EQ(calls, (std::vector<std::string>{"inactive:bye"}));
    EXPECT_EQ(std::any_cast<std::string>(panel->HiddenArg()), "bye");
}

TEST_F(UIPanelCallbacks, ShowCallbackRunsOnlyWhereTheSubclassInvokesIt) {
    int shows = 0;
    panel->Show().OnPanelShow([&] { ++shows; });
    panel->Hide();
    panel->Show();
    EXPECT_EQ(shows, 0) << "the base show and hide never run it";
    // Registered anew because the second Show dropped the first callback; the count of 1 after
    // Announce comes from this one alone.
    panel->OnPanelShow([&] { ++shows; });
    panel->Announce();
    EXPECT_EQ(shows, 1);
    panel->Show();
    panel->Announce();
    EXPECT_EQ(shows, 1) << "Show dropped it";
    EXPECT_FALSE(panel->GetOnPanelShowAction());
    EXPECT_FALSE(panel->GetOnPanelHideAction());
}

} // namespace
} // namespace game
