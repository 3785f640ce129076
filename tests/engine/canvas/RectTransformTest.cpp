/*
 * Checks how anchors, pivot, offset and size become a rectangle in canvas units, and how that
 * rectangle maps to node positions and screen pixels. The fixture's elements hang under one canvas
 * whose scaler gives two pixels per unit, so mixing up units and pixels shows as a factor of two.
 * Position can be written on the RectTransform or on its node, and the tests check that each side
 * follows the other, after a step or at the next read. The last tests cover the scale factor
 * itself with worlds of their own, one per screen size.
 */
#include "engine/canvas/RectTransform.h"

#include "TestWorld.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/CanvasScaler.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Compares with a tolerance because the values pass through float scaling. The checks are
// non-fatal, so one call reports each side that is off.
void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

/// An overlay canvas of 750 × 1334 canvas units on a 1500 × 2668 screen (two pixels per unit).
class CanvasFixture : public ::testing::Test {
protected:
    // Both ratios are 2 (1500 / 750 and 2668 / 1334), so the scale factor is 2 however the scaler
    // weighs width against height.
    CanvasFixture() : tw({1, 1500, 2668}) {
        canvasNode = &tw.world().CreateNode("Canvas");
        canvas = &canvasNode->AddComponent<Canvas>();
        canvasNode->AddComponent<CanvasScaler>().referenceResolution = {750.0f, 1334.0f};
    }
    // A null parent means the canvas itself. The fields are written directly, so the node is not
    // placed until a step or a read lays it out.
    RectTransform& Element(const char* name, Node* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                           Vector2 anchored, Vector2 size) {
        Node& n = tw.world().CreateNode(name, parent ? parent : canvasNode);
        auto& rt = n.AddComponent<RectTransform>();
        rt.anchorMin = anchorMin;
        rt.anchorMax = anchorMax;
        rt.pivot = pivot;
        rt.anchoredPosition = anchored;
        rt.sizeDelta = size;
        return rt;
    }

    testing::TestWorld tw;
    Node* canvasNode = nullptr;
    Canvas* canvas = nullptr;
};

// One placement: the inputs as written to the RectTransform, and the expected rectangle in canvas
// units measured from the canvas's lower left corner.
struct LayoutCase {
    const char* label;
    Vector2 anchorMin, anchorMax, pivot, anchored, size;
    Rect expected;
};

// WithParamInterface adds the parameter alone; TestWithParam would bring in a second Test base
// beside the fixture's.
class RectTransformLayout : public CanvasFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(RectTransformLayout, PlacesTheRectangleInCanvasUnits) {
    const LayoutCase& c = GetParam();
    auto& rt = Element("E", nullptr, c.anchorMin, c.anchorMax, c.pivot, c.anchored, c.size);
    ExpectRect(rt.CanvasRect(), c.expected);
    // The node sits at its pivot; overlay world units are screen pixels.
    const Vector2 pivotUnits{c.expected.x + c.expected.width * c.pivot.x, c.expected.y + c.expected.height * c.pivot.y};
    EXPECT_NEAR(rt.GetNode().Position().x, pivotUnits.x * 2.0f, 1e-2f);
    EXPECT_NEAR(rt.GetNode().Position().y, pivotUnits.y * 2.0f, 1e-2f);
    // Several cases have their pivot on a corner or edge, so the border must count as inside. The
    // next check goes one unit past the right edge.
    EXPECT_TRUE(rt.ContainsScreenPoint(pivotUnits * 2.0f));
    EXPECT_FALSE(rt.ContainsScreenPoint({(c.expected.XMax() + 1.0f) * 2.0f, pivotUnits.y * 2.0f}));
}

// Between equal anchors the size is taken as it is: "top-right" starts at 750 - 10 - 50 = 690 and
// 1334 - 20 - 60 = 1254. Between spread anchors it is added to the span: "stretched" is 750 - 20 =
// 730 wide and, being centred, starts at 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectTransformLayout,
    ::testing::Values(
        LayoutCase{"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {325, 617, 100, 100}},
        LayoutCase{"bottom-left", {0, 0}, {0, 0}, {0, 0}, {40, 120}, {300, 160}, {40, 120, 300, 160}},
        LayoutCase{"top-right", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {50, 60}, {690, 1254, 50, 60}},
        LayoutCase{"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20, 730, 1294}},
        LayoutCase{"stretched row", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 100}, {0, 80}, {0, 727, 750, 80}},
        LayoutCase{"off-centre pivot", {0.5f, 0}, {0.5f, 0}, {0.25f, 1}, {10, 200}, {80, 40}, {365, 160, 80, 40}}),
    [](const auto& p) {
        std::string s = p.param.label;
        // Test names may not hold spaces or hyphens, so "bottom-left" becomes "bottom_left".
        // Labels must stay unique after this change.
        for (char& ch : s)
            if (ch == ' ' || ch == '-')
                ch = '_';
        return s;
    });

TEST_F(CanvasFixture, ChildrenLayOutInsideTheirParent) {
    // The panel covers 100..300 both ways. Inner stretches over it less 20, giving 180 from 110;
    // Corner hangs from its upper right, 300 - 30 = 270.
    auto& panel = Element("Panel", nullptr, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 200});
    auto& inner = Element("Inner", &panel.GetNode(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20});
    auto& corner = Element("Corner", &panel.GetNode(), {1, 1}, {1, 1}, {1, 1}, {0, 0}, {30, 30});
    ExpectRect(inner.CanvasRect(), {110, 110, 180, 180});
    ExpectRect(corner.CanvasRect(), {270, 270, 30, 30});
    ExpectRect(corner.ParentCanvasRect(), {100, 100, 200, 200});

    // Moving the parent moves the children with it.
    panel.SetAnchoredPosition({300, 400});
    ExpectRect(inner.CanvasRect(), {310, 410, 180, 180});
}

TEST_F(CanvasFixture, AnchoredPositionAndNodePositionAreOnePlace) {
    auto& rt = Element("E", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    Node& n = rt.GetNode();
    tw.Step();
    // Half of the 1500 × 2668 screen: world positions on an overlay are pixels, while the local
    // positions below are canvas units from the canvas's middle.
    EXPECT_EQ(n.Position(), Vector3(750, 1334, 0));

    // Written as a field (as the joystick does): the node follows by the next layout.
    rt.anchoredPosition = {50, -100};
    tw.Step();
    EXPECT_EQ(n.LocalPosition(), Vector3(50, -100, 0));
    // 750 + 50 × 2 = 850 and 1334 - 100 × 2 = 1134.
    EXPECT_EQ(n.Position(), Vector3(850, 1134, 0));

    // Moved through the node (as tweens and the coin flight do): the anchored position follows.
    n.SetLocalPosition({-30, 150, 0});
    tw.Step();
    EXPECT_EQ(rt.anchoredPosition, Vector2(-30, 150));
    // The centre is 375 - 30 = 345 and 667 + 150 = 817; taking off half the size of 100 gives 295
    // and 767.
    ExpectRect(rt.CanvasRect(), {295, 767, 100, 100});

    // World 100, 200 is 50, 100 in units; less the anchor at 375, 667 that leaves -325, -567.
    n.SetPosition({100, 200, 0});
    EXPECT_EQ(rt.CanvasPivot(), Vector2(50, 100));
    EXPECT_EQ(rt.anchoredPosition, Vector2(-325, -567));

    // SetAnchoredPosition moves the node at once, so its world position can be read in the same call.
    rt.SetAnchoredPosition({0, 10});
    EXPECT_EQ(n.Position(), Vector3(750, 1354, 0));
}

TEST_F(CanvasFixture, PivotWorldPositionIsWhereTheElementShowsEvenBeforeTheFirstLayout) {
    auto& rt = Element("E", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {50, -100}, {100, 100});
    // No frame has laid the canvas out yet: the read lays it out.
    EXPECT_EQ(rt.PivotWorldPosition(), Vector3(850, 1134, 0));

    // A pending anchored write lands first, then the move wins and the anchored position follows.
    rt.anchoredPosition = {0, 0};
    rt.SetPivotWorldPosition({100, 200, 0});
    EXPECT_EQ(rt.anchoredPosition, Vector2(-325, -567));
    tw.Step();
    EXPECT_EQ(rt.PivotWorldPosition(), Vector3(100, 200, 0));

    // Inside a moved parent the same world point gives another anchored position.
    auto& panel = Element("Panel", nullptr, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 200});
    auto& child = Element("Child", &panel.GetNode(), {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {10, 10});
    // World 400 is 200 units, and the panel's corner is at 100, so the anchored position is 100.
    child.SetPivotWorldPosition({400, 400, 0});
    EXPECT_EQ(child.anchoredPosition, Vector2(100, 100));
    EXPECT_EQ(child.CanvasPivot(), Vector2(200, 200));
}

TEST_F(CanvasFixture, ElementsKeepTheirAnchorsWhenTheScreenChanges) {
    auto& topRight = Element("TopRight", nullptr, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50});
    tw.Step();
    // The platform's size is changed under a running world; the next step has to lay the canvas
    // out anew.
    tw.world().GetPlatform().screenWidth = 1000;
    tw.world().GetPlatform().screenHeight = 1000;
    tw.Step();
    // Canvas size at 1000 × 1000 with match 0.5: factor √(1000/750 · 1000/1334).
    const Vector2 size = canvas->Size();
    // The canvas is now about 1000.25 units each way. The right edge stays 10 units in, so the
    // left edge is at 10 + 100 = 110 from the side.
    ExpectRect(topRight.CanvasRect(), {size.x - 110, size.y - 60, 100, 50});
    EXPECT_EQ(topRight.anchoredPosition, Vector2(-10, -10));
}

TEST_F(CanvasFixture, NodeScaleGrowsTheElementAboutItsPivot) {
    auto& rt = Element("Coin", nullptr, {0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 100}, {40, 20});
    rt.GetNode().SetLocalScale({2, 2, 2});
    ExpectRect(rt.CanvasRect(), {60, 80, 80, 40});
    // Unscaled, the element covers 80..120 by 90..110, so 65, 85 is a hit just because the scale
    // counts.
    EXPECT_TRUE(rt.ContainsScreenPoint({65 * 2, 85 * 2}));
    rt.GetNode().SetLocalScale({0, 0, 0});
    EXPECT_FALSE(rt.ContainsScreenPoint({100 * 2, 100 * 2})) << "a collapsed element takes no presses";
}

TEST_F(CanvasFixture, CameraCanvasSitsInFrontOfItsCameraAndFillsItsView) {
    Node& camNode = tw.world().CreateNode("Camera");
    camNode.SetPosition({0, 5, -10});
    auto& cam = camNode.AddComponent<Camera>();
    canvas->renderMode = CanvasRenderMode::ScreenSpaceCamera;
    canvas->worldCamera = Handle<Camera>(&cam);
    canvas->planeDistance = 10.0f;
    auto& rt = Element("TopLeft", nullptr, {0, 1}, {0, 1}, {0, 1}, {0, 0}, {100, 100});
    tw.Step();
    EXPECT_EQ(canvas->EffectiveMode(), CanvasRenderMode::ScreenSpaceCamera);
    // The camera stands at z -10 and looks along +z, so a plane distance of 10 puts the canvas at
    // z 0, at the camera's height.
    EXPECT_EQ(canvasNode->Position(), Vector3(0, 5, 0));
    // The element's corner projects onto the screen's corner.
    const Vector3 corner = cam.WorldToScreenPoint(rt.WorldCorners()[3]);
    EXPECT_NEAR(corner.x, 0.0f, 0.5f);
    EXPECT_NEAR(corner.y, 2668.0f, 0.5f);
    // 100 units are 200 pixels, so the element reaches down to 2468: 2600 is inside and 2400 below
    // it.
    EXPECT_TRUE(rt.ContainsScreenPoint({20, 2600}));
    EXPECT_FALSE(rt.ContainsScreenPoint({20, 2400}));

    // The centre of the canvas shows at the screen's centre, on the canvas plane.
    auto& centre = Element("Centre", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
    const Vector3 onPlane = centre.PivotWorldPosition();
    EXPECT_NEAR((onPlane - Vector3(0, 5, 0)).Magnitude(), 0.0f, 1e-4f);
    const Vector3 shown = cam.WorldToScreenPoint(onPlane);
    EXPECT_NEAR(shown.x, 750.0f, 0.5f);
    EXPECT_NEAR(shown.y, 1334.0f, 0.5f);

    // Without its camera the canvas falls back to an overlay.
    camNode.SetActive(false);
    tw.Step();
    EXPECT_EQ(canvas->EffectiveMode(), CanvasRenderMode::ScreenSpaceOverlay);
    EXPECT_EQ(canvasNode->Position(), Vector3(750, 1334, 0));
}

struct ScalerCase {
    float width, height, match, factor;
};

class CanvasScalerFactor : public ::testing::TestWithParam<ScalerCase> {};

// The factor is (width / 750)^(1 - match) × (height / 1334)^match. For 1080 × 2340 at 0.5 that is
// √(1.44 × 1.7541) ≈ 1.589. The canvas size is the screen divided by it.
TEST_P(CanvasScalerFactor, BlendsWidthAndHeightLogarithmically) {
    const ScalerCase& c = GetParam();
    testing::TestWorld tw({1, static_cast<int>(c.width), static_cast<int>(c.height)});
    Node& n = tw.world().CreateNode("Canvas");
    auto& canvas = n.AddComponent<Canvas>();
    auto& scaler = n.AddComponent<CanvasScaler>();
    scaler.referenceResolution = {750, 1334};
    scaler.matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas.ScaleFactor(), c.factor, 1e-3f);
    EXPECT_NEAR(canvas.Size().x, c.width / c.factor, 1e-2f);
    EXPECT_NEAR(canvas.Size().y, c.height / c.factor, 1e-2f);
}

// The last case has a match of 2 and expects 2048 / 1334 = 1.53523, the same as match 1, so values
// past the range are clamped.
INSTANTIATE_TEST_SUITE_P(Screens, CanvasScalerFactor,
                         ::testing::Values(ScalerCase{750, 1334, 0.5f, 1.0f}, ScalerCase{1080, 1920, 0.0f, 1.44f},
                                           ScalerCase{1080, 1920, 1.0f, 1.43928f},
                                           ScalerCase{1080, 2340, 0.5f, 1.58932f},
                                           ScalerCase{1536, 2048, 0.5f, 1.77318f},
                                           ScalerCase{1536, 2048, 2.0f, 1.53523f}));

TEST(CanvasScaler, ExpandKeepsTheWholeReferenceOnScreenAndShrinkFillsIt) {
    struct Case {
        int width, height;
        ScreenMatchMode mode;
        Vector2 canvasSize;
    };
    const Case cases[] = {
        {1080, 2400, ScreenMatchMode::Expand, {750.0f, 1666.667f}}, // a tall phone: the canvas grows taller
        {1536, 2048, ScreenMatchMode::Expand, {1000.5f, 1334.0f}},  // a tablet: it grows wider
        {1280, 720, ScreenMatchMode::Expand, {2371.556f, 1334.0f}}, // a landscape window
        {1080, 2400, ScreenMatchMode::Shrink, {600.3f, 1334.0f}},
        {1536, 2048, ScreenMatchMode::Shrink, {750.0f, 1000.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        testing::TestWorld tw({1, c.width, c.height});
        Node& n = tw.world().CreateNode("Canvas");
        auto& canvas = n.AddComponent<Canvas>();
        auto& scaler = n.AddComponent<CanvasScaler>();
        scaler.screenMatchMode = c.mode;
        EXPECT_NEAR(canvas.Size().x, c.canvasSize.x, 0.05f);
        EXPECT_NEAR(canvas.Size().y, c.canvasSize.y, 0.05f);
    }
}

TEST(CanvasScaler, WithoutAScalerACanvasUnitIsAPixel) {
    testing::TestWorld tw({1, 640, 960});
    auto& canvas = tw.world().CreateNode("Canvas").AddComponent<Canvas>();
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 1.0f);
    EXPECT_EQ(canvas.Size(), Vector2(640, 960));
}

} // namespace
} // namespace engine
