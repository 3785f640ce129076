/*
 * Runs a small world frame by frame with a simulated pointer and checks when a button hears a
 * click. Input enters through SetPointer or the raw Input queue, Step routes it, and the result is
 * read back as a click count, IsPressed or a drawn colour. A click needs press and release over
 * the same button, so the order of pointer calls and steps matters. Other tests build draw lists
 * to check the tint and the text outline, and one clicks through a turned camera.
 */
#include "engine/canvas/EventSystem.h"

#include "TestWorld.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/CanvasDrawList.h"
#include "engine/canvas/CanvasScaler.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace engine {
namespace {

/// A 750 × 1334 screen with one overlay canvas and a 200 × 100 button in its middle (pixels 275..475, 617..717).
class ButtonRouting : public ::testing::Test {
protected:
    ButtonRouting() : tw({1, 750, 1334}) {
        canvasNode = &tw.world().CreateNode("Canvas");
        canvasNode->AddComponent<Canvas>();
        canvasNode->AddComponent<CanvasScaler>();
        buttonNode = &Element("Button", canvasNode, {0, 0}, {200, 100});
        image = &buttonNode->AddComponent<Image>();
        button = &buttonNode->AddComponent<Button>();
        button->targetGraphic = Handle<Graphic>(image);
        button->onClick.Add([this] { ++clicks; });
    }

    // Anchors and pivot keep their defaults, which put the element's middle at its parent's middle
    // plus `anchored`.
    Node& Element(const char* name, Node* parent, Vector2 anchored, Vector2 size) {
        Node& n = tw.world().CreateNode(name, parent);
        auto& rt = n.AddComponent<RectTransform>();
        rt.anchoredPosition = anchored;
        rt.sizeDelta = size;
        return n;
    }

    /// Press at `from`, hold a few frames (moving to `to`), release there.
    void Click(Vector2 from, Vector2 to) {
        // Stepping after each change puts press, move and release in separate frames. The release
        // happens at `to`, so that point decides whether the click counts.
        tw.SetPointer(from, true);
        tw.Step(2);
        tw.SetPointer(to, true);
        tw.Step(2);
        tw.SetPointer(to, false);
        tw.Step(2);
    }
    void Click(Vector2 at) { Click(at, at); }

    // kOver is the button's centre; kOff has the same x but lies 317 pixels below the lower edge
    // at 617.
    static constexpr Vector2 kOver{375, 667};
    static constexpr Vector2 kOff{375, 300};

    testing::TestWorld tw;
    // The world owns the nodes and components, so these pointers dangle once their node is
    // destroyed.
    Node* canvasNode = nullptr;
    Node* buttonNode = nullptr;
    Image* image = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(ButtonRouting, PressAndReleaseOverTheButtonClicksExactlyOnce) {
    tw.SetPointer(kOver, true);
    tw.Step(5);
    EXPECT_EQ(clicks, 0) << "a press alone is no click";
    EXPECT_TRUE(button->IsPressed());
    tw.SetPointer(kOver, false);
    tw.Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->IsPressed());
    // Further frames with the pointer up must not repeat the click: it belongs to the release, not
    // to the released state.
    tw.Step(5);
    EXPECT_EQ(clicks, 1);
    Click(kOver);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonRouting, PressAndReleaseInOneFrameStillClicks) {
    // Both edges are queued before a single step. Sampling just the final state would find the
    // button up and miss the press.
    tw.input().PushMouseMove(kOver);
    tw.input().PushMouseButton(0, true);
    tw.input().PushMouseButton(0, false);
    tw.Step();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonRouting, NoClickWhileNotInteractable) {
    button->interactable = false;
    Click(kOver);
    EXPECT_EQ(clicks, 0);
    // Switched off while held: the release does not click either.
    button->interactable = true;
    tw.SetPointer(kOver, true);
    tw.Step();
    // The flag changes between press and release, so having accepted the press is not enough for a
    // click.
    button->interactable = false;
    tw.SetPointer(kOver, false);
    tw.Step();
    EXPECT_EQ(clicks, 0);
    button->interactable = true;
    Click(kOver);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonRouting, AGreyedButtonTellsOfARefusedClickOnlyWhileGreyed) {
    int refused = 0;
    button->onRefusedClick.Add([&] { ++refused; });
    button->interactable = false;
    Click(kOver);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(clicks, 0);
    Click(kOver, kOff);
    EXPECT_EQ(refused, 1) << "released away from it";
    button->interactable = true;
    Click(kOver);
    EXPECT_EQ(refused, 1) << "a button that takes clicks refuses none";
    EXPECT_EQ(clicks, 1);
    button->interactable = false;
    button->SetEnabled(false);
    Click(kOver);
    EXPECT_EQ(refused, 1) << "a switched-off button is no button at all";
}

TEST_F(ButtonRouting, NoClickFromADisabledButtonOrAHiddenNode) {
    button->SetEnabled(false);
    Click(kOver);
    button->SetEnabled(true);
    // The component is on again here, so the hidden node alone has to stop this click.
    buttonNode->SetActive(false);
    Click(kOver);
    EXPECT_EQ(clicks, 0);
    buttonNode->SetActive(true);
    Click(kOver);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonRouting, OnlyAReleaseOverTheButtonThatTookThePressClicks) {
    SCOPED_TRACE("press outside, release over");
    Click(kOff, kOver);
    EXPECT_EQ(clicks, 0);
    SCOPED_TRACE("press over, release outside");
    Click(kOver, kOff);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->IsPressed());
    SCOPED_TRACE("dragged off and back");
    tw.SetPointer(kOver, true);
    tw.Step();
    // Leaving clears IsPressed but does not give up the press: coming back restores it, and the
    // release then clicks.
    tw.SetPointer(kOff, true);
    tw.Step();
    EXPECT_FALSE(button->IsPressed()) << "the tint lets go while the pointer is away";
    tw.SetPointer(kOver, true);
    tw.Step();
    EXPECT_TRUE(button->IsPressed());
    tw.SetPointer(kOver, false);
    tw.Step();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonRouting, AGraphicOnTopTakesThePressUnlessItIsNoRaycastTarget) {
    // The cover spans 175..575 by 467..867 and so hides the whole button; as the later sibling it
    // lies on top.
    Node& cover = Element("Cover", canvasNode, {0, 0}, {400, 400});
    auto& coverImage = cover.AddComponent<Image>();
    coverImage.color = Color::Clear(); // Invisible blockers still block.
    Click(kOver);
    EXPECT_EQ(clicks, 0);
    coverImage.raycastTarget = false;
    Click(kOver);
    EXPECT_EQ(clicks, 1);
    // A canvas with a higher sorting order is on top of the first one.
    coverImage.raycastTarget = true;
    // As a root with its own Canvas, the cover now competes by sortingOrder. It is a raycast
    // target again, so at -1 its place below is what lets the click through; at 5 it blocks once
    // more.
    cover.SetParent(nullptr);
    cover.AddComponent<Canvas>().sortingOrder = -1;
    Click(kOver);
    EXPECT_EQ(clicks, 2) << "a canvas below does not block";
    cover.GetComponent<Canvas>()->sortingOrder = 5;
    Click(kOver);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonRouting, AChildLabelPassesThePressToItsButton) {
    Node& label = Element("Label", buttonNode, {0, 0}, {150, 60});
    label.AddComponent<Text>().text = "OK";
    // The topmost graphic is the Text, which has no Button of its own; the press reaches the
    // button through the label's parent.
    EXPECT_EQ(tw.world().GetSystem<EventSystem>().RaycastGraphic(kOver), label.GetComponent<Text>());
    Click(kOver);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonRouting, TheFirstTouchIsThePrimaryPointer) {
    Input& in = tw.input();
    in.PushTouch(0, TouchPhase::Began, kOver);
    tw.Step();
    // A second finger lands off the button while the first is held. If it took over as the
    // pointer, releasing touch 0 would not click.
    in.PushTouch(1, TouchPhase::Began, kOff);
    in.PushTouch(0, TouchPhase::Moved, kOver + Vector2{5, 5});
    tw.Step();
    EXPECT_EQ(clicks, 0);
    in.PushTouch(0, TouchPhase::Ended, kOver + Vector2{5, 5});
    tw.Step();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonRouting, HandlersRunInTheFrameStepAndMayDestroyTheButton) {
    // Destroys the node while its click is being delivered. After that `button`, `buttonNode` and
    // `image` must not be used, so the checks go by the world and `clicks`.
    button->onClick.Add([this] { tw.world().Destroy(*buttonNode); });
    Click(kOver);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(tw.world().Find("Canvas/Button"), nullptr);
    Click(kOver);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonRouting, TheTargetGraphicIsTintedByTheButtonsState) {
    // A green of 0.5 tells multiplying from replacing: the pressed tint of 0.78 gives 0.5 × 0.78 =
    // 0.39.
    image->color = {1.0f, 0.5f, 1.0f, 1.0f};
    tw.Step();
    EXPECT_EQ(CanvasDrawList::DrawColor(*image), Color(1.0f, 0.5f, 1.0f, 1.0f));
    tw.SetPointer(kOver, true);
    tw.Step();
    EXPECT_EQ(CanvasDrawList::DrawColor(*image), Color(0.78f, 0.39f, 0.78f, 1.0f));
    tw.SetPointer(kOver, false);
    tw.Step();
    button->interactable = false;
    // No step lies between the flag and this read, so the tint has to come from the current state.
    // Greyed also halves the alpha.
    EXPECT_EQ(CanvasDrawList::DrawColor(*image), Color(0.78f, 0.39f, 0.78f, 0.5f));
    // The drawn quads carry the same colour.
    const auto lists = CanvasDrawList::Build(tw.world());
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(lists[0].drawn.size(), 1u);
    EXPECT_EQ(lists[0].drawn[0].second, Color(0.78f, 0.39f, 0.78f, 0.5f));
    EXPECT_EQ(lists[0].vertices[0].color, Color(0.78f, 0.39f, 0.78f, 0.5f));
}

// Builds the same text without and with an outline and compares the vertices. There is no scaler,
// so a width of 3 is 3 units in the positions too.
TEST(CanvasText, AnOutlineIsDrawnUnderEveryGlyphInItsColourFadedWithTheText) {
    testing::TestWorld tw({1, 750, 1334});
    Node& canvasNode = tw.world().CreateNode("Canvas");
    canvasNode.AddComponent<Canvas>();
    Node& label = tw.world().CreateNode("Label", &canvasNode);
    label.AddComponent<RectTransform>().sizeDelta = {400, 80};
    auto& text = label.AddComponent<Text>();
    text.text = "Hi";
    text.color = {1, 1, 1, 0.5f};
    const auto plain = CanvasDrawList::Build(tw.world());
    ASSERT_EQ(plain.size(), 1u);
    const size_t glyphVertices = plain[0].vertices.size();
    ASSERT_EQ(glyphVertices, 12u) << "two glyphs of six vertices";

    text.outlineColor = {0, 0, 0.2f, 0.8f};
    text.outlineWidth = 3.0f;
    const auto outlined = CanvasDrawList::Build(tw.world());
    const auto& v = outlined[0].vertices;
    ASSERT_EQ(v.size(), glyphVertices * 9) << "eight copies around, then the glyphs";
    // The outline's 8 × 12 = 96 vertices come first so that the glyphs paint over them. Their
    // alpha is 0.8 × 0.5 = 0.4.
    for (size_t i = 0; i < glyphVertices * 8; ++i)
        EXPECT_EQ(v[i].color, Color(0, 0, 0.2f, 0.4f)) << "vertex " << i;
    for (size_t i = glyphVertices * 8; i < v.size(); ++i)
        EXPECT_EQ(v[i].color, text.color);
    // The copies stand the outline width away from the glyphs, every way round.
    float leftmost = v[glyphVertices * 8].position.x, rightmost = leftmost;
    for (size_t i = glyphVertices * 8; i < v.size(); ++i) {
        leftmost = std::min(leftmost, v[i].position.x);
        rightmost = std::max(rightmost, v[i].position.x);
    }
    float outlineLeft = v[0].position.x, outlineRight = outlineLeft;
    for (size_t i = 0; i < glyphVertices * 8; ++i) {
        outlineLeft = std::min(outlineLeft, v[i].position.x);
        outlineRight = std::max(outlineRight, v[i].position.x);
    }
    EXPECT_NEAR(leftmost - outlineLeft, 3.0f, 1e-3f);
    EXPECT_NEAR(outlineRight - rightmost, 3.0f, 1e-3f);

    // The width is still 3, so zero alpha alone must bring the count back from 108 to 12.
    text.outlineColor.a = 0.0f;
    EXPECT_EQ(CanvasDrawList::Build(tw.world())[0].vertices.size(), glyphVertices) << "a clear outline draws nothing";
}

TEST(ButtonRoutingCamera, ButtonsOnACameraCanvasAreHitThroughTheCamera) {
    testing::TestWorld tw({1, 750, 1334});
    Node& camNode = tw.world().CreateNode("Camera");
    // The turn takes the canvas plane off the world axes, so a hit test that used screen pixels as
    // world positions would fail.
    camNode.SetEulerAngles({0, 30, 0});
    auto& cam = camNode.AddComponent<Camera>();
    Node& canvasNode = tw.world().CreateNode("Canvas");
    auto& canvas = canvasNode.AddComponent<Canvas>();
    canvas.renderMode = CanvasRenderMode::ScreenSpaceCamera;
    canvas.worldCamera = Handle<Camera>(&cam);
    canvas.planeDistance = 5.0f;
    Node& b = tw.world().CreateNode("Button", &canvasNode);
    auto& rt = b.AddComponent<RectTransform>();
    // Anchors and pivot in the lower left corner make the button cover pixels 0..100 both ways:
    // 50, 50 hits and 150, 50 misses.
    rt.anchorMin = rt.anchorMax = {0.0f, 0.0f};
    rt.pivot = {0.0f, 0.0f};
    rt.sizeDelta = {100, 100};
    b.AddComponent<Image>();
    int clicks = 0;
    b.AddComponent<Button>().onClick.Add([&] { ++clicks; });
    tw.SetPointer({50, 50}, true);
    tw.Step();
    tw.SetPointer({50, 50}, false);
    tw.Step();
    EXPECT_EQ(clicks, 1);
    tw.SetPointer({150, 50}, true);
    tw.Step();
    tw.SetPointer({150, 50}, false);
    tw.Step();
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace engine
