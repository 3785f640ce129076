#include "slicing/SplitInput.h"

#include "SlicingScene.h"
#include "engine/audio/Audio.h"
#include "engine/audio/Sounds.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace slicing {
namespace {

using engine::Node;
using engine::TouchPhase;
using engine::Vector2;
using engine::Vector3;
using SplitMesh::SplitInput;

void ExpectNear(Vector2 actual, Vector2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

/// A camera ten units in front of the origin looking along +z (the screen is 1080 × 1920), and cubes around the
/// origin. One world unit is about 166 pixels there.
class SplitInputTest : public testing::SlicingTest {
protected:
    struct Cube {
        std::string name;
        Vector3 position;
        Vector3 scale;
        Vector3 rotation{};
    };

    void LoadScene(const std::vector<Cube>& cubes, const std::string& inputFields = "") {
        std::string nodes = R"({"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [)"
                            R"({"type": "Camera"}, {"type": "SplitInput")" +
                            (inputFields.empty() ? "" : ", " + inputFields) + "}]}";
        for (const Cube& c : cubes)
            nodes += R"(, {"name": ")" + c.name + R"(", "position": )" + Json(c.position) + R"(, "scale": )" +
                     Json(c.scale) + R"(, "components": )" + testing::SplittableComponents("builtin:cube") + "}";
        tw.Load(R"({"nodes": [)" + nodes + "]}");
    }

    static std::string Json(Vector3 v) {
        return std::string("[") + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
    }

    SplitInput& Input() { return *tw.Get("Camera").GetComponent<SplitInput>(); }
    engine::Camera& Camera() { return *tw.Get("Camera").GetComponent<engine::Camera>(); }
    Vector2 PixelOf(Vector3 world) {
        const Vector3 s = Camera().WorldToScreenPoint(world);
        return {s.x, s.y};
    }

    /// A finger goes down at `from`, moves to `to` and lifts, one frame each.
    void Stroke(Vector2 from, Vector2 to, int finger = 0) {
        tw.input().PushTouch(finger, TouchPhase::Began, from);
        tw.Step();
        tw.input().PushTouch(finger, TouchPhase::Moved, to);
        tw.Step();
        tw.input().PushTouch(finger, TouchPhase::Ended, to);
        tw.Step();
    }

    bool Cut(const std::string& name) { return tw.world().Find(name) == nullptr; }
    int PieceCount() {
        int count = 0;
        for (Node* g : Groups())
            count += g->ChildCount();
        return count;
    }
};

TEST_F(SplitInputTest, AStrokeAsLongAsTheStepCutsAtBothEndsAShorterOneCutsNothing) {
    struct Case {
        float lengthPixels;
        bool cuts;
    };
    for (const Case& c : {Case{216.0f, true}, Case{200.0f, false}}) {
        SCOPED_TRACE(c.lengthPixels);
        tw.world().Clear();
        // Two small cubes under the two ends of the stroke, nothing in between.
        LoadScene({{"Left", {-0.65f, 0, 0}, {0.3f, 0.3f, 0.3f}}, {"Right", {0.65f, 0, 0}, {0.3f, 0.3f, 0.3f}}});
        tw.Step();
        Stroke({540.0f - c.lengthPixels / 2, 960.0f}, {540.0f + c.lengthPixels / 2, 960.0f});
        EXPECT_EQ(Cut("Left"), c.cuts);
        EXPECT_EQ(Cut("Right"), c.cuts);
        EXPECT_EQ(PieceCount(), c.cuts ? 4 : 0);
        if (c.cuts) {
            // A horizontal stroke seen along +z cuts along a horizontal plane through the hit point.
            EXPECT_NEAR(std::fabs(Input().cutPlane.normal.y), 1.0f, 1e-5f);
            EXPECT_NEAR(Input().cutPlane.GetDistanceToPoint({0.65f, 0, -0.15f}), 0.0f, 1e-4f);
        }
    }
}

TEST_F(SplitInputTest, EachObjectIsCutOncePerSlice) {
    // A wide box, turned a little; two samples of the slightly slanted stroke meet it.
    LoadScene({{"Wide", {0, 0, 0}, {2.5f, 1, 1}, {10, 20, 7}}});
    tw.Step();
    Stroke({100, 930}, {980, 990});
    EXPECT_TRUE(Cut("Wide"));
    ASSERT_EQ(Groups().size(), 1u);
    ASSERT_EQ(PieceCount(), 2);
    // Two whole halves: the second sample met a new piece along its cap and left it alone, so no sliver of zero
    // thickness was shaved off.
    double total = 0.0;
    for (Node* piece : {Groups()[0]->GetChild(0), Groups()[0]->GetChild(1)}) {
        const double volume = testing::EnclosedVolume(MeshOf(*piece));
        EXPECT_GT(volume, 0.2) << piece->Name();
        total += volume;
    }
    EXPECT_NEAR(total, 1.0, 1e-4); // in the box's own units

    // A later stroke cuts a piece again (the lower one, under its first sample).
    Stroke({540, 900}, {540, 1400});
    EXPECT_EQ(PieceCount(), 3);
    EXPECT_NEAR(std::fabs(Input().cutPlane.normal.x), 1.0f, 1e-5f);
}

TEST_F(SplitInputTest, TwoTouchesEndingTogetherSliceTheSameStrokeWithoutCuttingItsPieces) {
    LoadScene({{"Box", {0, 0, 0}, {1, 1, 1}, {10, 20, 7}}});
    tw.Step();
    tw.input().PushTouch(0, TouchPhase::Began, {300, 960});
    tw.input().PushTouch(1, TouchPhase::Began, {700, 300});
    tw.Step();
    tw.input().PushTouch(0, TouchPhase::Moved, {780, 960});
    tw.Step();
    tw.input().PushTouch(0, TouchPhase::Ended, {780, 960});
    tw.input().PushTouch(1, TouchPhase::Ended, {700, 300});
    tw.Step();
    EXPECT_TRUE(Cut("Box"));
    // The second slice found the first one's pieces along their caps and left them whole.
    EXPECT_EQ(PieceCount(), 2);
}

TEST_F(SplitInputTest, ATapSlicesTowardThePreviousStrokeEnd) {
    LoadScene({{"Box", {0, 0, 0}, {1, 1, 1}}});
    tw.Step();
    // The first tap: no move yet, so the stroke runs to the bottom-left corner.
    const Vector2 tap = PixelOf({0, 0, 0});
    tw.input().PushTouch(0, TouchPhase::Began, tap);
    tw.Step();
    tw.input().PushTouch(0, TouchPhase::Ended, tap);
    tw.Step();
    EXPECT_TRUE(Cut("Box"));
    EXPECT_EQ(Input().strokeEnd, Vector3(0, 0, 0));
    // The plane holds the viewing ray (about +z) and the stroke's direction (tap toward the corner).
    const Vector3 n = Input().cutPlane.normal;
    const Vector3 toCorner =
        Camera().ScreenToWorldPoint({0, 0, 0.3f}) - Camera().ScreenToWorldPoint({tap.x, tap.y, 0.3f});
    EXPECT_NEAR(Vector3::Dot(n, toCorner.Normalized()), 0.0f, 1e-4f);
    EXPECT_NEAR(n.z, 0.0f, 1e-3f);

    // A stroke over empty screen leaves its end behind; the next tap slices toward it.
    Stroke({100, 1800}, {1000, 1800});
    const Vector2 second = PixelOf({0.25f, 0.25f, -0.5f});
    tw.input().PushTouch(0, TouchPhase::Began, second);
    tw.Step();
    tw.input().PushTouch(0, TouchPhase::Ended, second);
    tw.Step();
    const Vector3 toEnd =
        Camera().ScreenToWorldPoint({1000, 1800, 0.3f}) - Camera().ScreenToWorldPoint({second.x, second.y, 0.3f});
    EXPECT_NEAR(Vector3::Dot(Input().cutPlane.normal, toEnd.Normalized()), 0.0f, 1e-4f);
    EXPECT_EQ(PieceCount(), 3);
}

TEST_F(SplitInputTest, RefusesStrokesItCannotMeasure) {
    struct Case {
        const char* label;
        std::string fields;
        bool beforeFirstRender;
        const char* warning;
    };
    for (const Case& c : {Case{"before the first render", "", true, "before the first render"},
                          Case{"zero step", R"("sampleStep": 0)", false, "must be greater than 0"},
                          Case{"negative step", R"("sampleStep": -0.2)", false, "must be greater than 0"},
                          Case{"tiny step", R"("sampleStep": 1e-9)", false, "too small"}}) {
        SCOPED_TRACE(c.label);
        tw.world().Clear();
        tw.world().GetLog().Clear();
        LoadScene({{"Box", {0, 0, 0}, {1, 1, 1}}}, c.fields);
        if (c.beforeFirstRender) {
            // A click within the very first frame, before anything was rendered (a touch that lifts at once ends
            // only in the next frame).
            tw.SetPointer({200, 960}, true);
            tw.ReleasePointer();
            tw.Step();
        } else {
            tw.Step();
            Stroke({100, 960}, {980, 960});
        }
        EXPECT_TRUE(tw.world().GetLog().Contains(c.warning));
        EXPECT_FALSE(Cut("Box"));
    }
    // With a frame rendered and the default step, the same stroke cuts.
    tw.world().Clear();
    LoadScene({{"Box", {0, 0, 0}, {1, 1, 1}}});
    tw.Step();
    Stroke({100, 960}, {980, 960});
    EXPECT_TRUE(Cut("Box"));
}

TEST_F(SplitInputTest, EachCutIsHeardAndAStrokeThatMissesIsSilent) {
    engine::Sounds::ResetState();
    const auto audio = std::make_shared<engine::RecordingAudio>();
    engine::SetAudio(audio);
    LoadScene({{"Left", {-0.65f, 0, 0}, {0.3f, 0.3f, 0.3f}}, {"Right", {0.65f, 0, 0}, {0.3f, 0.3f, 0.3f}}});
    tw.Step();
    Stroke({540, 1700}, {980, 1700});
    EXPECT_TRUE(audio->played.empty()) << "nothing under the stroke";
    Stroke({432, 960}, {648, 960});
    ASSERT_TRUE(Cut("Left") && Cut("Right"));
    ASSERT_EQ(audio->played.size(), 2u);
    for (const engine::PlayedSound& p : audio->played)
        EXPECT_EQ(p.clip, "slice");
    engine::SetAudio(nullptr);
}

TEST_F(SplitInputTest, IgnoresHitsOnObjectsThatCannotBeSplit) {
    tw.Load(R"({"nodes": [{"name": "Camera", "position": [0, 0, -10], "components": [{"type": "Camera"},)"
            R"( {"type": "SplitInput"}]}, {"name": "Wall", "position": [0, 0, -1], "components": [)"
            R"({"type": "MeshCollider", "mesh": "builtin:cube"}]}, {"name": "Box", "components": )" +
            testing::SplittableComponents("builtin:cube") + "}]}");
    tw.Step();
    Stroke({340, 960}, {740, 960});
    // The wall in front takes every ray.
    EXPECT_FALSE(Cut("Box"));
    EXPECT_NE(tw.world().Find("Wall"), nullptr);
}

TEST_F(SplitInputTest, WithoutACameraNothingIsCut) {
    tw.Load(R"({"nodes": [{"name": "Input", "position": [0, 0, -10], "components": [{"type": "SplitInput"}]},)"
            R"( {"name": "Box", "components": )" +
            testing::SplittableComponents("builtin:cube") + "}]}");
    tw.Step();
    Stroke({100, 960}, {980, 960});
    EXPECT_FALSE(Cut("Box"));
}

TEST_F(SplitInputTest, TheMouseDrawsStrokesWhereThereIsNoTouchScreen) {
    LoadScene({{"Box", {0, 0, 0}, {1, 1, 1}}});
    tw.Step();
    tw.SetPointer({300, 960}, true);
    tw.Step();
    tw.SetPointer({780, 960}, true);
    tw.Step();
    tw.ReleasePointer();
    tw.Step();
    EXPECT_EQ(Input().strokeStart, Vector3(300, 960, 0));
    EXPECT_EQ(Input().strokeEnd, Vector3(780, 960, 0));
    EXPECT_TRUE(Cut("Box"));
}

TEST_F(SplitInputTest, DrawsTheLastStrokeInGreenAfterEveryRender) {
    LoadScene({});
    tw.Step();
    EXPECT_EQ(Input().screenSize, Vector3(1080, 1920, 0));
    Stroke({100, 200}, {900, 1700});
    tw.Step();
    const auto& lines = tw.world().GetSystem<engine::RenderSystem>().LastFrameLines();
    ASSERT_EQ(lines.size(), 1u);
    ExpectNear(lines[0].a, {100, 200});
    ExpectNear(lines[0].b, {900, 1700});
    EXPECT_EQ(lines[0].color.g, 1.0f);
    EXPECT_EQ(lines[0].color.r + lines[0].color.b, 0.0f);
    // A new touch moves the start at once; the end stays until the finger moves.
    tw.input().PushTouch(0, TouchPhase::Began, {500, 500});
    tw.Step();
    const auto& next = tw.world().GetSystem<engine::RenderSystem>().LastFrameLines();
    ASSERT_EQ(next.size(), 1u);
    ExpectNear(next[0].a, {500, 500});
    ExpectNear(next[0].b, {900, 1700});
}

} // namespace
} // namespace slicing
