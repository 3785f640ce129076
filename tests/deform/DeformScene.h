#pragma once

#include "TestWorld.h"
#include "deform/DeformTypes.h"
#include "deform/DeformWorker.h"
#include "deform/MeshDeformer.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/Primitives.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace deform::testing {

/// A headless world with one physics step per frame and the deformation types registered.
class DeformTest : public ::testing::Test {
protected:
    DeformTest() { RegisterDeformTypes(); }
    ~DeformTest() override { MeshDeformer::DeformWorker::SetHeld(false); }

    /// A static node showing `mesh`, with a mesh collider of it and a deformer whose set-up runs at the next step.
    MeshDeformer::MeshDeformer& MakeDeformable(std::shared_ptr<engine::Mesh> mesh, bool threading = false,
                                               const std::string& name = "Deformable") {
        engine::Node& n = tw.world().CreateNode(name);
        n.AddComponent<engine::MeshFilter>().sharedMesh = mesh;
        n.AddComponent<engine::MeshCollider>().SetMesh(mesh);
        auto& d = n.AddComponent<MeshDeformer::MeshDeformer>();
        d.useThreading = threading;
        return d;
    }

    /// Drives the real-time clock: frame time plus `perRead` seconds for every read, so that dents run out of their
    /// budget after a known number of vertices.
    void SliceEveryRead(double perRead) {
        engine::World& w = tw.world();
        w.GetTime().SetRealtimeClock([&w, perRead, reads = 0]() mutable {
            return w.GetTime().unscaledTime + perRead * static_cast<double>(++reads);
        });
    }

    engine::testing::TestWorld tw{engine::testing::TestWorldOptions{.frameSeconds = 0.02f}};
};

} // namespace deform::testing
