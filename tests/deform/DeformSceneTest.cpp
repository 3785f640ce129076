#include "DeformScene.h"

#include "engine/assets/SceneLoader.h"
#include "engine/audio/Audio.h"
#include "engine/audio/Sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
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

/// The landings as the recording device hears them: each body that dents the floor thuds, louder the harder it hits.
TEST_F(DeformSceneTest, DentsAreHeardUnlessSoundIsSwitchedOff) {
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        engine::Sounds::ResetState();
        const auto audio = std::make_shared<engine::RecordingAudio>();
        engine::SetAudio(audio);
        tw = engine::testing::TestWorld(engine::testing::TestWorldOptions{.frameSeconds = 0.02f});
        ASSERT_TRUE(engine::SceneLoader::LoadScene(tw.world(), "deform").ok);
        if (!on)
            engine::Sounds::SetSoundEnable(tw.world(), false);
        auto* d = tw.Get("Dent Floor").GetComponent<MeshDeformer::MeshDeformer>();
        tw.Step();
        d->WaitForWorkers();
        tw.StepSeconds(3.0f);
        int dents = 0;
        for (const engine::PlayedSound& p : audio->played) {
            dents += p.clip == "dent" ? 1 : 0;
            EXPECT_GT(p.volume, 0.0f);
            EXPECT_LE(p.volume, 1.0f);
        }
        if (on)
            EXPECT_GE(dents, 3) << "the two balls and the crate";
        else
            EXPECT_EQ(dents, 0);
        d->WaitForWorkers();
        engine::SetAudio(nullptr);
    }
    engine::Sounds::ResetState();
}

} // namespace
} // namespace deform
