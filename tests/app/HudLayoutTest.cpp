// The shipped interface on every phone shape: the main and classic scenes' canvases laid out at each screen size,
// with long values in their labels, keep their elements apart, on screen and clear of the reported safe insets,
// and every text inside its box.

#include "ContentTypes.h"
#include "TestWorld.h"
#include "engine/assets/SceneLoader.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/CanvasDrawList.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/canvas/TextLayout.h"
#include "engine/render/Font.h"
#include "player/RuleSet.h"
#include "progress/CoinController.h"
#include "progress/ProgressStrings.h"
#include "ui/LevelUp.h"
#include "ui/Win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using engine::Node;
using engine::Rect;
using engine::testing::TestWorld;

struct ScreenShape {
    const char* name;
    int width;
    int height;
};

// Phones at 9:16, 9:19.5 and 9:20, a tablet at 3:4, and desktop windows resized to odd shapes.
const ScreenShape kShapes[] = {
    {"9:16", 1080, 1920},     {"9:19.5", 1080, 2340},          {"9:20", 1080, 2400},        {"3:4", 1536, 2048},
    {"small 9:16", 540, 960}, {"landscape window", 1280, 720}, {"square window", 900, 900},
};

struct SceneHud {
    const char* scene;
    game::RuleSet rules;
    /// Elements of the in-game overlay that must never overlap one another.
    std::vector<const char*> elements;
};

const SceneHud kScenes[] = {
    {"main", game::RuleSet::Second, {"Canvas/Hud/LevelLabel", "Canvas/Hud/Wallet", "Canvas/Main/Goal"}},
    {"classic",
     game::RuleSet::First,
     {"Canvas/Hud/LevelLabel", "Canvas/Hud/Wallet", "Canvas/Hud/TimerLabel", "Canvas/Main/Goal"}},
};

/// The element's box on screen in pixels (overlay canvases draw in screen pixels).
Rect ScreenRect(const Node& node) {
    const auto corners = node.GetComponent<engine::RectTransform>()->WorldCorners();
    float x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
    for (const auto& c : corners) {
        x0 = std::min(x0, c.x);
        y0 = std::min(y0, c.y);
        x1 = std::max(x1, c.x);
        y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Overlap(const Rect& a, const Rect& b) {
    constexpr float kTouch = 0.5f;
    return a.x + kTouch < b.XMax() && b.x + kTouch < a.XMax() && a.y + kTouch < b.YMax() && b.y + kTouch < a.YMax();
}

std::string Describe(const Rect& r) {
    // Appended piece by piece: GCC 12 at -O3 reports a false overlap for a literal + string.
    std::string text = "(";
    text += std::to_string(r.x);
    text += ", ";
    text += std::to_string(r.y);
    text += ") ";
    text += std::to_string(r.width);
    text += " x ";
    text += std::to_string(r.height);
    return text;
}

bool ActiveIn(const Node& node) {
    return !node.IsDestroyed() && node.ActiveInHierarchy();
}

void Collect(Node& node, std::vector<Node*>& out) {
    out.push_back(&node);
    for (const auto& child : node.Children())
        Collect(*child, out);
}

class HudLayout : public ::testing::Test {
protected:
    void SetUp() override { app::RegisterContentTypes(); }

    /// Loads the scene on a screen of that shape with a four-digit level and a five-digit balance, and lays it out;
    /// a store that is not saving shows the notice that says so.
    std::unique_ptr<TestWorld> Open(const SceneHud& hud, const ScreenShape& shape,
                                    engine::PlatformInfo::Insets insets = {},
                                    engine::StoreStatus status = engine::StoreStatus::Saving) {
        engine::testing::TestWorldOptions options;
        options.screenWidth = shape.width;
        options.screenHeight = shape.height;
        auto tw = std::make_unique<TestWorld>(options, std::make_shared<engine::MemoryStore>(status, "a test"));
        tw->world().GetPlatform().safeInsets = insets;
        tw->store().SetInt(game::ProgressStrings::LevelKey(hud.rules), 9999);
        tw->store().SetInt(game::ProgressStrings::CoinKey(), 99999);
        const engine::LoadResult loaded = engine::SceneLoader::LoadScene(tw->world(), hud.scene);
        EXPECT_TRUE(loaded.ok) << loaded.error.ToString();
        tw->Step(2);
        engine::CanvasDrawList::Build(tw->world());
        return tw;
    }

    /// Every shown text of the canvas lies inside its own box, wrapped or not.
    static void ExpectTextsFit(TestWorld& tw) {
        std::string error;
        const auto font = engine::Font::Default(&error);
        ASSERT_TRUE(font) << error;
        std::vector<Node*> nodes;
        Collect(tw.Get("Canvas"), nodes);
        const float ppu = engine::Canvas::Of(tw.Get("Canvas"))->ScaleFactor();
        int checked = 0;
        for (Node* node : nodes) {
            const auto* text = node->GetComponent<engine::Text>();
            const auto* rt = node->GetComponent<engine::RectTransform>();
            if (!text || !rt || !ActiveIn(*node) || text->text.empty())
                continue;
            const Rect box = rt->LocalRect();
            const engine::TextLayout layout =
                engine::TextLayout::Build(*font, text->text, text->fontSize, text->alignment, box, ppu);
            // A glyph may reach a unit or two past its pen position (the left bearing of a T).
            constexpr float kSlack = 2.0f;
            EXPECT_TRUE(layout.bounds.x >= box.x - kSlack && layout.bounds.XMax() <= box.XMax() + kSlack &&
                        layout.bounds.y >= box.y - kSlack && layout.bounds.YMax() <= box.YMax() + kSlack)
                << "\"" << text->text << "\" on " << node->Name() << " needs " << Describe(layout.bounds)
                << " in its box " << Describe(box);
            ++checked;
        }
        EXPECT_GT(checked, 0);
    }

    /// The shown elements lie apart from one another and inside the screen minus its insets.
    static void ExpectApartAndOnScreen(TestWorld& tw, std::vector<Node*> elements,
                                       engine::PlatformInfo::Insets insets) {
        // Every shown button of the main panel is part of the overlay too.
        std::vector<Node*> nodes;
        Collect(tw.Get("Canvas/Main"), nodes);
        for (Node* node : nodes)
            if (node->GetComponent<engine::Button>() && ActiveIn(*node))
                elements.push_back(node);
        const auto& p = tw.world().GetPlatform();
        const Rect safe{insets.left, insets.bottom, static_cast<float>(p.screenWidth) - insets.left - insets.right,
                        static_cast<float>(p.screenHeight) - insets.bottom - insets.top};
        constexpr float kEdge = 0.5f;
        for (size_t i = 0; i < elements.size(); ++i) {
            const Rect a = ScreenRect(*elements[i]);
            EXPECT_TRUE(a.x >= safe.x - kEdge && a.XMax() <= safe.XMax() + kEdge && a.y >= safe.y - kEdge &&
                        a.YMax() <= safe.YMax() + kEdge)
                << elements[i]->Name() << " at " << Describe(a) << " leaves the safe screen " << Describe(safe);
            for (size_t j = i + 1; j < elements.size(); ++j) {
                const Rect b = ScreenRect(*elements[j]);
                EXPECT_FALSE(Overlap(a, b)) << elements[i]->Name() << " at " << Describe(a) << " overlaps "
                                            << elements[j]->Name() << " at " << Describe(b);
            }
        }
    }
};

TEST_F(HudLayout, OverlayElementsStayApartOnScreenAndTheirTextsFitOnEveryShape) {
    // With the notice that progress is not being saved, in either of its lines.
    for (const engine::StoreStatus status : {engine::StoreStatus::Retrying, engine::StoreStatus::CannotSave}) {
        for (const SceneHud& hud : kScenes) {
            for (const ScreenShape& shape : kShapes) {
                SCOPED_TRACE(std::string(hud.scene) + " at " + shape.name + " with notice " +
                             std::to_string(static_cast<int>(status)));
                auto tw = Open(hud, shape, {}, status);
                std::vector<Node*> elements;
                for (const char* path : hud.elements)
                    elements.push_back(&tw->Get(path));
                elements.push_back(&tw->Get("Canvas/Hud/SaveNotice/Box"));
                ExpectApartAndOnScreen(*tw, elements, {});
                ExpectTextsFit(*tw);
            }
        }
    }
}

TEST_F(HudLayout, ElementsKeepClearOfANotchAndRoundedCorners) {
    // A notched 9:19.5 phone: the status bar and the home indicator hide bands at the top and the bottom, and the
    // rounded corners a little of each side.
    const engine::PlatformInfo::Insets notch{24.0f, 24.0f, 132.0f, 102.0f};
    for (const SceneHud& hud : kScenes) {
        SCOPED_TRACE(hud.scene);
        auto tw = Open(hud, {"9:19.5", 1080, 2340}, notch, engine::StoreStatus::CannotSave);
        std::vector<Node*> elements;
        for (const char* path : hud.elements)
            elements.push_back(&tw->Get(path));
        elements.push_back(&tw->Get("Canvas/Main/StartHint"));
        elements.push_back(&tw->Get("Canvas/Hud/SaveNotice/Box"));
        ExpectApartAndOnScreen(*tw, elements, notch);
        ExpectTextsFit(*tw);
        // The insets can change at run time (a rotation, a window moved): the layout follows them both ways.
        tw->world().GetPlatform().safeInsets = {};
        tw->Step(1);
        engine::CanvasDrawList::Build(tw->world());
        const Rect wallet = ScreenRect(tw->Get("Canvas/Hud/Wallet"));
        tw->world().GetPlatform().safeInsets = notch;
        tw->Step(1);
        engine::CanvasDrawList::Build(tw->world());
        EXPECT_NEAR(ScreenRect(tw->Get("Canvas/Hud/Wallet")).YMax(), wallet.YMax() - notch.top, 0.5f);
    }
}

TEST_F(HudLayout, PanelsFitTheScreenAndTheirTextsTheirBoxesOnEveryShape) {
    for (const SceneHud& hud : kScenes) {
        for (const ScreenShape& shape : kShapes) {
            SCOPED_TRACE(std::string(hud.scene) + " at " + shape.name);
            auto tw = Open(hud, shape);
            const std::pair<const char*, game::UIPanel*> panels[] = {
                {"Canvas/WinPanel/Card", game::Win::Get(tw->world())},
                {"Canvas/Upgrade/Content", game::LevelUp::Get(tw->world())}};
            for (const auto& [path, shown] : panels) {
                SCOPED_TRACE(path);
                ASSERT_TRUE(shown);
                shown->Show();
                tw->Step(1);
                engine::CanvasDrawList::Build(tw->world());
                Node& panel = shown->GetNode();
                ASSERT_TRUE(ActiveIn(panel));
                ExpectApartAndOnScreen(*tw, {&tw->Get(path)}, {});
                ExpectTextsFit(*tw);
                panel.SetActive(false);
            }
        }
    }
}

TEST_F(HudLayout, EveryFeatureSceneShowsAOneLineHintThatFitsOnEveryShape) {
    const std::pair<const char*, const char*> hints[] = {
        {"slice", "Canvas/Hint"}, {"deform", "Canvas/Hint"}, {"shooter", "Canvas/Help"}};
    std::string error;
    const auto font = engine::Font::Default(&error);
    ASSERT_TRUE(font) << error;
    for (const auto& [scene, path] : hints) {
        for (const ScreenShape& shape : kShapes) {
            SCOPED_TRACE(std::string(scene) + " at " + shape.name);
            engine::testing::TestWorldOptions options;
            options.screenWidth = shape.width;
            options.screenHeight = shape.height;
            TestWorld tw(options);
            ASSERT_TRUE(engine::SceneLoader::LoadScene(tw.world(), scene).ok);
            tw.Step(2);
            engine::CanvasDrawList::Build(tw.world());
            const Node& node = tw.Get(path);
            const auto* text = node.GetComponent<engine::Text>();
            ASSERT_NE(text, nullptr);
            ASSERT_FALSE(text->text.empty());
            EXPECT_GT(text->outlineColor.a, 0.0f) << "drawn over the world, so outlined";
            const engine::TextLayout layout = engine::TextLayout::Build(
                *font, text->text, text->fontSize, text->alignment,
                node.GetComponent<engine::RectTransform>()->LocalRect(), engine::Canvas::Of(node)->ScaleFactor());
            EXPECT_EQ(layout.lines.size(), 1u) << text->text;
            ExpectTextsFit(tw);
        }
    }
}

} // namespace
