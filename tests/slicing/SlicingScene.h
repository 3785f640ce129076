#pragma once

#include "TestWorld.h"
#include "engine/math/Plane.h"
#include "engine/mesh/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/World.h"
#include "slicing/CubeBehavior.h"
#include "slicing/CubeParentBehavior.h"
#include "slicing/SlicingStrings.h"
#include "slicing/SlicingTypes.h"
#include "slicing/SplitObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace slicing::testing {

/// The components a splittable object carries in the slicing scene, for scene texts of the tests.
inline std::string SplittableComponents(const std::string& mesh, const std::string& splitFields = "",
                                        const std::string& cubeFields = "") {
    return R"([{"type": "MeshFilter", "mesh": ")" + mesh + R"("}, {"type": "MeshRenderer"},)" +
           R"( {"type": "MeshCollider", "mesh": ")" + mesh + R"(", "convex": true},)" + R"( {"type": "SplitObject")" +
           (splitFields.empty() ? "" : ", " + splitFields) + "}," + R"( {"type": "CubeBehavior")" +
           (cubeFields.empty() ? "" : ", " + cubeFields) + "}]";
}

/// Volume enclosed by a mesh whose triangles face outward, in its own units; a hole or a flipped face shows as a
/// wrong value.
inline double EnclosedVolume(const engine::Mesh& m) {
    const auto idx = m.GetAllTriangles();
    double v = 0.0;
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        const engine::Vector3 a = m.Vertices()[static_cast<size_t>(idx[t])];
        const engine::Vector3 b = m.Vertices()[static_cast<size_t>(idx[t + 1])];
        const engine::Vector3 c = m.Vertices()[static_cast<size_t>(idx[t + 2])];
        v += static_cast<double>(engine::Vector3::Dot(a, engine::Vector3::Cross(b, c)));
    }
    return v / 6.0;
}

/// A headless world with the slicing types registered.
class SlicingTest : public ::testing::Test {
protected:
    SlicingTest() { RegisterSlicingTypes(); }

    engine::Node& LoadObject(const std::string& name, const std::string& mesh, const std::string& splitFields = "",
                             const std::string& pose = "") {
        tw.Load(R"({"nodes": [{"name": ")" + name + "\"" + (pose.empty() ? "" : ", " + pose) + R"(, "components": )" +
                SplittableComponents(mesh, splitFields) + "}]}");
        return tw.Get(name);
    }

    static SplitMesh::SplitObject& Splitter(engine::Node& node) { return *node.GetComponent<SplitMesh::SplitObject>(); }
    static const engine::Mesh& MeshOf(const engine::Node& node) {
        return *node.GetComponent<engine::MeshFilter>()->sharedMesh;
    }

    /// Every live group node of the world.
    std::vector<engine::Node*> Groups() {
        std::vector<engine::Node*> out;
        for (auto* g : tw.world().FindComponents<CubeParentBehavior>())
            if (!g->GetNode().IsDestroyed())
                out.push_back(&g->GetNode());
        return out;
    }

    engine::testing::TestWorld tw;
};

} // namespace slicing::testing
