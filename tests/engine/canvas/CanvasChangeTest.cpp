// The interface is laid out and listed for drawing again only when something it shows changed, and then shows the
// change.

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

#include <functional>
#include <vector>

namespace engine {
namespace {

/// An overlay canvas on a 750 × 1334 screen holding a panel with an image (a button's target) and a label.
class CanvasChange : public ::testing::Test {
public:
    // The elements sit around their parent's centre, which is (375, 667) for the panel. That puts
    // the image at (275, 667), with its 100 by 100 quad from (225, 617) to (325, 717), and the
    // expected positions in the tables start from these figures. On this screen one unit is one
    // pixel. The step at the end lays the canvas out, so tests begin with a settled interface.
    CanvasChange() : tw({1, 750, 1334}) {
        canvasNode = &tw.world().CreateNode("Canvas");
        canvas = &canvasNode->AddComponent<Canvas>();
        canvasNode->AddComponent<CanvasScaler>();
        panel = &Element("Panel", canvasNode, {0, 0}, {400, 400});
        // Created before the label and so drawn first; the tests rely on vertices[0] belonging to
        // the image.
        Node& imageNode = Element("Image", panel, {-100, 0}, {100, 100});
        image = &imageNode.AddComponent<Image>();
        button = &imageNode.AddComponent<Button>();
        // The button shows its state on the image through this handle, which the ButtonPressed
        // case depends on.
        button->targetGraphic = Handle<Graphic>(image);
        Node& labelNode = Element("Label", panel, {0, -150}, {300, 60});
        label = &labelNode.AddComponent<Text>();
        label->text = "12";
        tw.Step();
    }
    Node& Element(const char* name, Node* parent, Vector2 anchored, Vector2 size) {
        Node& n = tw.world().CreateNode(name, parent);
        auto& rt = n.AddComponent<RectTransform>();
        rt.anchoredPosition = anchored;
        rt.sizeDelta = size;
        return n;
    }
    // Only for nodes that carry a RectTransform, such as those made by Element; the pointer is not
    // checked.
    RectTransform& Rt(Node& n) { return *n.GetComponent<RectTransform>(); }
    // Fills lists again on each call and expects a single entry, so a second canvas with a list in
    // this world would fail the check.
    const CanvasDrawList& List() {
        CanvasDrawList::Collect(tw.world(), lists);
        EXPECT_EQ(lists.size(), 1u);
        return *lists.front();
    }

    // Public like the rest, because the functions in the tables below reach these members from
    // outside the class.
    testing::TestWorld tw;
    // This and the pointers below lead into tw's world, so they hold only as long as their nodes
    // and components do.
    Node* canvasNode = nullptr;
    Canvas* canvas = nullptr;
    Node* panel = nullptr;
    Image* image = nullptr;
    Button* button = nullptr;
    Text* label = nullptr;
    std::vector<const CanvasDrawList*> lists;
};

TEST_F(CanvasChange, AStillInterfaceIsLaidOutAndListedOnce) {
    // Read after the constructor's step, so the first layout is already counted and a rise could
    // come only from the five still frames.
    const std::uint64_t layouts = canvas->LayoutCount();
    const std::uint64_t revision = List().revision;
    // A quad takes 6 vertices, two triangles, so a count above 6 shows that the label adds glyphs
    // to the image.
    const size_t vertices = List().vertices.size();
    tw.Step(5);
    EXPECT_EQ(canvas->LayoutCount(), layouts);
    EXPECT_EQ(List().revision, revision);
    EXPECT_EQ(List().vertices.size(), vertices);
    EXPECT_GT(vertices, 6u); // The image and the glyphs of the label.
}

struct Change {
    const char* label;
    // Changes one input of the layout. The test steps afterwards, which gives the canvas its
    // chance to notice.
    std::function<void(CanvasChange&)> apply;
    /// The image's node ends up at this world position (screen pixels on an overlay).
    Vector3 imageAt;
};

class CanvasChanges : public CanvasChange, public ::testing::WithParamInterface<Change> {};

TEST_P(CanvasChanges, ALayoutInputLaysOutAgainAndShowsIt) {
    const std::uint64_t layouts = canvas->LayoutCount();
    const std::uint64_t revision = List().revision;
    GetParam().apply(*this);
    tw.Step();
    // Asks only for a rise, so a change may take more than one layout.
    EXPECT_GT(canvas->LayoutCount(), layouts);
    const CanvasDrawList& list = List();
    EXPECT_GT(list.revision, revision);
    const Vector3 at = image->GetNode().Position();
    EXPECT_NEAR(at.x, GetParam().imageAt.x, 1e-3f);
    EXPECT_NEAR(at.y, GetParam().imageAt.y, 1e-3f);
    // The image's quad is drawn where its node now is (its first corner is 50 units left and below the pivot).
    const float scale = image->GetNode().LossyScale().x;
    // The corner's distance grows with the scale: at scale 2, as in NodeScaled and ScreenSize, it
    // is 100 pixels from the pivot on each axis.
    EXPECT_NEAR(list.vertices[0].position.x, at.x - 50.0f * scale, 1e-2f);
    EXPECT_NEAR(list.vertices[0].position.y, at.y - 50.0f * scale, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Inputs, CanvasChanges,
                         ::testing::Values(Change{"AnchoredPosition",
                                                  [](CanvasChange& f) {
                                                      // (375, 667) plus (-100, 50) gives (275, 717).
                                                      f.Rt(f.image->GetNode()).anchoredPosition = {-100, 50};
                                                  },
                                                  {275, 717, 0}},
                                           Change{"ParentSize",
                                                  [](CanvasChange& f) {
                                                      auto& rt = f.Rt(f.image->GetNode());
                                                      // Anchors at the parent's lower left corner make the
                                                      // image depend on the panel's size; anchored to the
                                                      // centre it would not move when the panel is
                                                      // resized. A 200 by 200 panel has that corner at
                                                      // (275, 567), and -100 across gives (175, 567).
                                                      rt.anchorMin = rt.anchorMax = {0, 0};
                                                      f.Rt(*f.panel).sizeDelta = {200, 200};
                                                  },
                                                  {175, 567, 0}},
                                           Change{"NodeMovedByCode",
                                                  [](CanvasChange& f) {
                                                      // Layout must accept a position set on the node and
                                                      // not put the panel back where it was: 375 + 10 -
                                                      // 100 = 285 and 667 + 20 = 687.
                                                      f.panel->SetLocalPosition({10, 20, 0});
                                                  },
                                                  {285, 687, 0}},
                                           Change{"NodeScaled",
                                                  [](CanvasChange& f) {
                                                      // Scaling works about the pivot, so the node stays
                                                      // at (275, 667) and only the quad's corner moves,
                                                      // from (225, 617) to (175, 567).
                                                      f.image->GetNode().SetLocalScale({2, 2, 2});
                                                  },
                                                  {275, 667, 0}},
                                           Change{"ScreenSize",
                                                  [](CanvasChange& f) {
                                                      // A screen twice as large makes a unit two pixels:
                                                      // the centre is (750, 1334) and the image lies 100 *
                                                      // 2 pixels left of it, at 550.
                                                      f.tw.world().GetPlatform().screenWidth = 1500;
                                                      f.tw.world().GetPlatform().screenHeight = 2668;
                                                  },
                                                  {550, 1334, 0}},
                                           Change{"Reparented",
                                                  [](CanvasChange& f) {
                                                      // Canvas and panel share a centre, so the image
                                                      // stays at (275, 667). Here it is the rise in layout
                                                      // count and revision that shows the change was
                                                      // noticed.
                                                      f.image->GetNode().SetParent(f.canvasNode, false);
                                                      f.image->GetNode().SetSiblingIndex(0); // Drawn first still.
                                                  },
                                                  {275, 667, 0}}),
                         [](const ::testing::TestParamInfo<Change>& p) { return std::string(p.param.label); });

struct Look {
    const char* label;
    std::function<void(CanvasChange&)> apply;
    // Looks for the change itself in the new list, once the test has seen the revision rise.
    std::function<void(CanvasChange&, const CanvasDrawList&)> expect;
};

class CanvasLooks : public CanvasChange, public ::testing::WithParamInterface<Look> {};

TEST_P(CanvasLooks, AChangeOfWhatIsDrawnListsTheInterfaceAgain) {
    // The layout count is left out here: a change such as a new colour moves nothing, yet it must
    // still raise the revision.
    const std::uint64_t revision = List().revision;
    GetParam().apply(*this);
    tw.Step();
    const CanvasDrawList& list = List();
    EXPECT_GT(list.revision, revision);
    GetParam().expect(*this, list);
    // And it holds still again afterwards.
    tw.Step();
    EXPECT_EQ(List().revision, list.revision);
}

// Vertex counts follow from 6 per quad: "1234" gives four glyphs and the image one quad, 6 * 5 =
// 30, up from 18 for "12". Hiding the label leaves the image's 6.
INSTANTIATE_TEST_SUITE_P(
    Graphics, CanvasLooks,
    ::testing::Values(Look{"Colour",
                           [](CanvasChange& f) {
                               // Colours are stored in the vertices, so a new one has to reach the
                               // list although no position changes.
                               f.image->color = {1, 0, 0, 1};
                           },
                           [](CanvasChange&, const CanvasDrawList& l) {
                               EXPECT_EQ(l.vertices[0].color, Color(1, 0, 0, 1));
                           }},
                      Look{"Text", [](CanvasChange& f) { f.label->text = "1234"; },
                           [](CanvasChange&, const CanvasDrawList& l) { EXPECT_EQ(l.vertices.size(), 6u * (1 + 4)); }},
                      Look{"HiddenNode", [](CanvasChange& f) { f.label->GetNode().SetActive(false); },
                           [](CanvasChange&, const CanvasDrawList& l) { EXPECT_EQ(l.vertices.size(), 6u); }},
                      Look{"DisabledGraphic", [](CanvasChange& f) { f.image->SetEnabled(false); },
                           [](CanvasChange& f, const CanvasDrawList& l) {
                               // A disabled graphic leaves no entry behind, so the label, second
                               // until now, becomes drawn[0].
                               EXPECT_EQ(l.drawn.size(), 1u);
                               EXPECT_EQ(l.drawn[0].first, f.label);
                           }},
                      Look{"ButtonPressed",
                           [](CanvasChange& f) {
                               // Presses at the image's centre. The step that follows has to pick
                               // the press up and also bring the pressed colour into the list.
                               f.tw.SetPointer({275, 667}, true);
                           },
                           [](CanvasChange& f, const CanvasDrawList& l) {
                               EXPECT_TRUE(f.button->IsPressed());
                               EXPECT_EQ(l.vertices[0].color, f.button->pressedColor);
                           }}),
    [](const ::testing::TestParamInfo<Look>& p) { return std::string(p.param.label); });

} // namespace
} // namespace engine
