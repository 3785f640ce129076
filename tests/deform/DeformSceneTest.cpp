#include "DeformScene.h"

#include "engine/assets/SceneLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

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

    /// How deep the floor is dented below a body, in the floor's units.
    float DepthUnder(const MeshDeformer::MeshDeformer& d, const std::string& body) {
        const Vector3 at = tw.Get(body).Position();
        float depth = 0.0f;
        for (const Vector3& v : d.vertices)
            if (std::fabs(v.x - at.x) < 0.3f && std::fabs(v.z - at.z) < 0.3f)
                depth = std::max(depth, -v.y);
        return depth;
    }
};

TEST_F(DeformSceneTest, FallingBodiesDentTheFloorWhereTheyLandExceptTheIgnoredOne) {
    tw.StepSeconds(3.0f);
    auto* d = tw.Get("Dent Floor").GetComponent<MeshDeformer::MeshDeformer>();
    ASSERT_NE(d, nullptr);
    d->WaitForWorkers();
    tw.Step();
    for (const char* body : {"Ball A", "Ball B", "Crate"}) {
        SCOPED_TRACE(body);
        EXPECT_GT(DepthUnder(*d, body), 0.05f);
    }
    EXPECT_EQ(DepthUnder(*d, "Feather"), 0.0f);
    EXPECT_EQ(d->meshColliderToUpdate->GetMesh(), d->DeformMesh());
    EXPECT_TRUE(tw.world().GetLog().Entries().empty());
}

} // namespace
} // namespace deform
