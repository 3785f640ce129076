#include "SlicingScene.h"
#include "devtools/DevtoolsTypes.h"
#include "engine/assets/SceneLoader.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "slicing/SplitInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace slicing {
namespace {

using engine::Node;
using engine::TouchPhase;
using engine::Vector2;
using engine::Vector3;

/// The shipped slicing scene, played headless on a phone-sized screen.
class SliceSceneTest : public testing::SlicingTest {
protected:
    void SetUp() override {
        devtools::RegisterDevtoolsTypes();
        const auto loaded = engine::SceneLoader::LoadScene(tw.world(), "slice");
        ASSERT_TRUE(loaded.ok) << loaded.error.ToString();
        tw.StepSeconds(0.5f); // let the objects settle on the ground
    }

    Vector2 PixelOf(const Node& node) {
        const auto* camera = tw.Get("Main Camera").GetComponent<engine::Camera>();
        const Vector3 s = camera->WorldToScreenPoint(node.GetComponent<engine::MeshRenderer>()->WorldBounds().center);
        return {s.x, s.y};
    }

    /// The lowest point of the node's mesh in the world.
    float LowestY(const Node& node) {
        float lowest = 1e9f;
        for (const Vector3& v : MeshOf(node).Vertices())
            lowest = std::min(lowest, node.TransformPoint(v).y);
        return lowest;
    }

    void Stroke(Vector2 from, Vector2 to) {
        tw.input().PushTouch(0, TouchPhase::Began, from);
        tw.Step();
        tw.input().PushTouch(0, TouchPhase::Moved, to);
        tw.Step();
        tw.input().PushTouch(0, TouchPhase::Ended, to);
        tw.Step();
    }
};

TEST_F(SliceSceneTest, EveryShapeHasWhatASplitNeeds) {
    int splittable = 0;
    for (auto* s : tw.world().FindComponents<SplitMesh::SplitObject>()) {
        ++splittable;
        EXPECT_TRUE(s->HasBuilder()) << s->GetNode().Name();
    }
    EXPECT_EQ(splittable, 5);
    EXPECT_TRUE(tw.world().GetLog().Entries().empty());
}

TEST_F(SliceSceneTest, ACutCrateFallsApartIntoCappedPiecesThatCanBeCutAgain) {
    Node& crate = tw.Get("Crate");
    const Vector2 centre = PixelOf(crate);
    // A slanted stroke through the crate, starting on it.
    Stroke(centre, centre + Vector2(300, -120));
    ASSERT_EQ(tw.world().Find("Crate"), nullptr);
    ASSERT_EQ(Groups().size(), 1u);
    Node& group = *Groups()[0];
    ASSERT_EQ(group.ChildCount(), 2);
    Node& upper = *group.GetChild(0);
    Node& lower = *group.GetChild(1);
    EXPECT_EQ(upper.Name(), SlicingStrings::FirstCappedPieceName());
    const Vector3 before = upper.GetComponent<engine::MeshRenderer>()->WorldBounds().center -
                           lower.GetComponent<engine::MeshRenderer>()->WorldBounds().center;

    tw.StepSeconds(2.0f);
    // The halves have slid apart and lie on the ground rather than in it.
    const engine::Bounds a = upper.GetComponent<engine::MeshRenderer>()->WorldBounds();
    const engine::Bounds b = lower.GetComponent<engine::MeshRenderer>()->WorldBounds();
    EXPECT_GT((a.center - b.center).Magnitude(), before.Magnitude() + 0.05f);
    EXPECT_GT(LowestY(upper), -0.05f);
    EXPECT_GT(LowestY(lower), -0.05f);

    // A second stroke cuts one of the halves again; its pieces join the same group.
    Stroke(PixelOf(upper), PixelOf(upper) + Vector2(0, -400));
    EXPECT_EQ(Groups().size(), 1u);
    EXPECT_GE(group.ChildCount(), 3);
    EXPECT_TRUE(tw.world().GetLog().Entries().empty());
}

} // namespace
} // namespace slicing
