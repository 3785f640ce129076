#include "engine/render/RenderQueue.h"

#include "TestWorld.h"
#include "engine/mesh/Primitives.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

/// A camera at the origin looking along +z, and helpers to place drawable nodes in front of it.
class RenderQueueTest : public ::testing::Test {
protected:
    RenderQueueTest() : camera(tw.world().CreateNode("Camera").AddComponent<Camera>()) {}

    MeshRenderer& MeshAt(const std::string& name, Vector3 position, MaterialPtr material,
                         std::shared_ptr<Mesh> mesh = nullptr) {
        Node& n = tw.world().CreateNode(name);
        n.SetLocalPosition(position);
        n.AddComponent<MeshFilter>().sharedMesh = mesh ? mesh : cube;
        auto& r = n.AddComponent<MeshRenderer>();
        r.sharedMaterials = {std::move(material)};
        return r;
    }
    SpriteRenderer& SpriteAt(const std::string& name, Vector3 position, int sortingOrder) {
        Node& n = tw.world().CreateNode(name);
        n.SetLocalPosition(position);
        auto& s = n.AddComponent<SpriteRenderer>();
        s.sortingOrder = sortingOrder;
        return s;
    }
    static MaterialPtr MakeMaterial(float alpha, bool lit = true) {
        auto m = std::make_shared<Material>();
        m->color.a = alpha;
        m->lit = lit;
        return m;
    }
    /// The blended items by node name, in drawing order.
    std::vector<std::string> BlendedNames() {
        queue.Build(tw.world(), camera);
        std::vector<std::string> out;
        for (const RenderQueue::BlendedItem& b : queue.Blended()) {
            const Component* c =
                b.kind == RenderQueue::BlendKind::Sprite ? static_cast<const Component*>(b.sprite) : b.mesh.renderer;
            out.push_back(c ? c->GetNode().Name() : "?");
        }
        return out;
    }

    testing::TestWorld tw;
    Camera& camera;
    std::shared_ptr<Mesh> cube = Primitives::Cube();
    RenderQueue queue;
};

TEST_F(RenderQueueTest, BlendedItemsGoBySortingOrderThenFarToNearAndTiesKeepTheSceneOrder) {
    const MaterialPtr glass = MakeMaterial(0.5f);
    MeshAt("GlassFar", {0, 0, 30}, glass);
    MeshAt("GlassNear", {1, 0, 5}, glass);
    SpriteAt("SpriteFront", {0, 1, 2}, 1);
    SpriteAt("SpriteBackOrderOne", {0, 1, 50}, 1);
    SpriteAt("SpriteTieA", {2, 0, 10}, 0);
    SpriteAt("SpriteTieB", {-2, 0, 10}, 0);
    SpriteAt("SpriteBehindOrderMinus", {0, 0, -20}, -1);
    MeshAt("Opaque", {0, 0, 8}, MakeMaterial(1.0f));
    EXPECT_EQ(BlendedNames(),
              (std::vector<std::string>{"SpriteBehindOrderMinus", "GlassFar", "SpriteTieA", "SpriteTieB", "GlassNear",
                                        "SpriteBackOrderOne", "SpriteFront"}));
    EXPECT_EQ(queue.Opaque().size(), 1u) << "an opaque material is drawn before and apart from the blended";
}

TEST_F(RenderQueueTest, AnOddNumberOfNegativeScalesMirrorsTheWinding) {
    struct Case {
        Vector3 scale;
        bool mirrored;
    };
    const Case cases[] = {{{1, 1, 1}, false},   {{-1, 1, 1}, true},   {{1, -2, 1}, true}, {{1, 1, -0.5f}, true},
                          {{-1, -1, 1}, false}, {{-1, -1, -1}, true}, {{2, 3, 4}, false}};
    const MaterialPtr paint = MakeMaterial(1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.scale.x) + " " + std::to_string(c.scale.y) + " " + std::to_string(c.scale.z));
        tw.world().Clear();
        Camera& eye = tw.world().CreateNode("Camera").AddComponent<Camera>();
        MeshRenderer& r = MeshAt("Box", {0, 0, 5}, paint);
        r.GetNode().SetLocalScale(c.scale);
        queue.Build(tw.world(), eye);
        ASSERT_EQ(queue.Opaque().size(), 1u);
        EXPECT_EQ(queue.Opaque()[0].mirrored, c.mirrored);
    }
}

TEST_F(RenderQueueTest, OpaqueDrawsOfOneMeshMaterialKindAndWindingShareABatch) {
    const MaterialPtr lit = MakeMaterial(1.0f), unlit = MakeMaterial(1.0f, false);
    auto sphere = Primitives::UvSphere(8, 6);
    MeshAt("A", {0, 0, 5}, lit);
    MeshAt("B", {1, 0, 5}, lit);
    MeshAt("Unlit", {2, 0, 5}, unlit);
    MeshAt("Sphere", {3, 0, 5}, lit, sphere);
    MeshAt("Mirrored", {4, 0, 5}, lit).GetNode().SetLocalScale({-1, 1, 1});
    MeshAt("C", {5, 0, 5}, lit);
    MeshAt("Hidden", {6, 0, 5}, lit).GetNode().SetActive(false);
    queue.Build(tw.world(), camera);
    ASSERT_EQ(queue.Opaque().size(), 6u);
    std::vector<std::size_t> counts;
    for (const RenderQueue::OpaqueBatch& b : queue.Batches()) {
        counts.push_back(b.count);
        for (std::size_t i = b.first; i < b.first + b.count; ++i) {
            EXPECT_EQ(queue.Opaque()[i].mesh, queue.Opaque()[b.first].mesh);
            EXPECT_EQ(queue.Opaque()[i].material->lit, queue.Opaque()[b.first].material->lit);
            EXPECT_EQ(queue.Opaque()[i].mirrored, queue.Opaque()[b.first].mirrored);
        }
    }
    std::sort(counts.begin(), counts.end());
    EXPECT_EQ(counts, (std::vector<std::size_t>{1, 1, 1, 3})) << "A, B and C in one batch; the others alone";
}

TEST(RenderSettingsLight, TheFirstActiveEnabledLightInSceneOrderLightsTheScene) {
    struct Case {
        const char* name;
        bool firstActive, firstEnabled;
        float expectedIntensity;
    };
    const Case cases[] = {{"both on: the first wins", true, true, 0.25f},
                          {"the first on an inactive node", false, true, 0.5f},
                          {"the first disabled", true, false, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TestWorld tw;
        Node& first = tw.world().CreateNode("First");
        auto& a = first.AddComponent<Light>();
        a.intensity = 0.25f;
        a.color = Color::White();
        a.SetEnabled(c.firstEnabled);
        first.SetActive(c.firstActive);
        auto& b = tw.world().CreateNode("Second").AddComponent<Light>();
        b.intensity = 0.5f;
        b.color = Color::White();
        EXPECT_FLOAT_EQ(RenderSettings::Current(tw.world()).color.r, c.expectedIntensity);
    }
}

} // namespace
} // namespace engine
