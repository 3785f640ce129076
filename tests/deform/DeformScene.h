#pragma once

#include "TestWorld.h"
#include "deform/DeformTypes.h"
#include "deform/DeformWorker.h"
#include "deform/MeshDeformer.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/mesh/Mesh.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace deform::testing {

/// A flat square of `cells` × `cells` quads on x/z, centred on the origin, facing up, with uvs.
inline std::shared_ptr<engine::Mesh> Grid(int cells, float size) {
    auto mesh = std::make_shared<engine::Mesh>();
    std::vector<engine::Vector3> v;
    std::vector<engine::Vector2> uv;
    const float step = size / static_cast<float>(cells);
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) {
            v.push_back({-size / 2 + step * static_cast<float>(x), 0, -size / 2 + step * static_cast<float>(z)});
            uv.push_back(
                {static_cast<float>(x) / static_cast<float>(cells), static_cast<float>(z) / static_cast<float>(cells)});
        }
    std::vector<int> t;
    const int row = cells + 1;
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            const int a = z * row + x;
            for (int i : {a, a + row, a + 1, a + 1, a + row, a + row + 1})
                t.push_back(i);
        }
    mesh->SetVertices(std::move(v));
    mesh->SetUv(std::move(uv));
    mesh->SetSubMeshCount(1);
    mesh->SetTriangles(t, 0);
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    mesh->RecalculateTangents();
    mesh->name = "grid";
    return mesh;
}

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
