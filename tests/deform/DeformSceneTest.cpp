#include "DeformScene.h"

#include "engine/assets/SceneLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace deform {
namespace {

using engine::Node;
using engine::Vector3;

/// The shipped deformation scene, played headless.
class DeformSceneTest : public testing::DeformTest {
protected:
    void SetUp() override {
        const auto loaded = engine::SceneLoader::LoadScene(tw.world(), "deform");
        ASSERT_TRUE(loaded.ok) << loaded.error.ToString();
    }

    /// How deep the floor is dented near a point, in the floor's units.
    static float DepthNear(const MeshDeformer::MeshDeformer& d, Vector3 at) {
        float depth = 0.0f;
        for (const Vector3& v : d.vertices)
            if (std::fabs(v.x - at.x) < 0.3f && std::fabs(v.z - at.z) < 0.3f)
                depth = std::max(depth, -v.y);
        return depth;
    }
};

TEST_F(DeformSceneTest, FallingBodiesDentTheFloorWhereTheyLandExceptTheIgnoredOne) {
    // They fall straight down; once in their dents they may roll on, as the collider takes the dented mesh.
    std::vector<std::pair<std::string, Vector3>> starts;
    for (const char* body : {"Ball A", "Ball B", "Crate", "Feather"})
        starts.emplace_back(body, tw.Get(body).Position());
    auto* d = tw.Get("Dent Floor").GetComponent<MeshDeformer::MeshDeformer>();
    ASSERT_NE(d, nullptr);
    // Frames here take no real time: wait for the first chunk list, which a played frame would never outrun.
    tw.Step();
    d->WaitForWorkers();
    tw.StepSeconds(3.0f);
    d->WaitForWorkers();
    tw.Step();
    for (const auto& [body, start] : starts) {
        SCOPED_TRACE(body);
        if (body == "Feather")
            EXPECT_EQ(DepthNear(*d, start), 0.0f);
        else
            EXPECT_GT(DepthNear(*d, start), 0.05f);
    }
    EXPECT_EQ(d->meshColliderToUpdate->GetMesh(), d->DeformMesh());
    EXPECT_TRUE(tw.world().GetLog().Entries().empty());
}

} // namespace
} // namespace deform
