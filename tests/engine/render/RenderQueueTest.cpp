/*
 * Builds small scenes by hand, turns them into a render queue for one camera and reads back the
 * lists of blended items, opaque draws, batches and blob shadows. The fixtures share one world,
 * one camera and one queue; their helpers place nodes, and a list is current only after a Build
 * that follows the last change to the scene. BlendedNames and ShadowOf run that Build themselves,
 * while other tests call it directly. The last test needs no queue and checks which light the
 * scene settings pick.
 */
#include "engine/render/RenderQueue.h"

#include "MathPrinters.h"
#include "TestWorld.h"
#include "engine/mesh/Primitives.h"
#include "engine/render/BlobShadow.h"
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

    // A null mesh falls back to the fixture's cube, so calls that leave it out share one mesh and
    // can tie or batch together.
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
        // The build also refreshes the other lists, so a test may read Opaque() right after this
        // helper.
        queue.Build(tw.world(), camera);
        std::vector<std::string> out;
        for (const RenderQueue::BlendedItem& b : queue.Blended()) {
            // A sprite and a mesh renderer are different pointer types; the cast gives both
            // branches the common type const Component*. An item without a component shows up as
            // "?" instead of being dereferenced.
            const Component* c =
                b.kind == RenderQueue::BlendKind::Sprite ? static_cast<const Component*>(b.sprite) : b.mesh.renderer;
            out.push_back(c ? c->GetNode().Name() : "?");
        }
        return out;
    }

    // Declared before the camera because members are initialised in this order, and the
    // constructor creates the camera inside this world.
    testing::TestWorld tw;
    Camera& camera;
    std::shared_ptr<Mesh> cube = Primitives::Cube();
    RenderQueue queue;
};

// Sorting order decides first, so the order -1 sprite leads although it lies behind the camera.
// Within order 0 the depths run 30, 10, 10, 5, mixing meshes and sprites; within order 1 they run
// 50, 2. The two sprites at depth 10 tie and stay as created.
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

TEST_F(RenderQueueTest, ManyTiesKeepTheSceneOrderInBothLists) {
    // More items than a sort handles by insertion, interleaved so that both lists need sorting.
    const MaterialPtr glass = MakeMaterial(0.5f), solid = MakeMaterial(1.0f);
    const auto sphere = Primitives::UvSphere(8, 6);
    std::vector<std::string> expectedBlended, expectedOpaque[2];
    // Depth 30 belongs to the nodes with i % 3 == 2, depth 20 to remainder 1 and depth 10 to
    // remainder 0. The expected list is therefore 2, 5, 8 and so on, then 1, 4, 7, then 0, 3, 6,
    // with creation order inside a depth.
    for (int depth : {30, 20, 10})
        for (int i = 0; i < 64; ++i)
            if (i % 3 == depth / 10 - 1)
                expectedBlended.push_back("Glass" + std::to_string(i));
    for (int i = 0; i < 64; ++i) {
        // The x position varies from 0 to 4 at equal z, so these nodes tie only when distance is
        // measured along the view direction. Straight-line distance would put x = 4 ahead of x = 0
        // and break the expected order.
        MeshAt("Glass" + std::to_string(i), {static_cast<float>(i % 5), 0, static_cast<float>(10 * (i % 3 + 1))},
               glass);
        // The solids share place and material and alternate between two meshes, so the queue has
        // to gather them by mesh without shuffling either group.
        MeshAt("Solid" + std::to_string(i), {0, 0, 5}, solid, i % 2 ? sphere : cube);
        expectedOpaque[i % 2].push_back("Solid" + std::to_string(i));
    }
    EXPECT_EQ(BlendedNames(), expectedBlended);

    std::vector<std::string> opaque;
    for (const RenderQueue::MeshDraw& d : queue.Opaque())
        opaque.push_back(d.renderer->GetNode().Name());
    std::vector<std::string> expected = expectedOpaque[0];
    // The mesh with the smaller id is drawn first. The test compares the ids instead of assuming
    // which mesh got the lower one, and puts the sphere group after or before the cube group to
    // match.
    expected.insert(cube->Id() < sphere->Id() ? expected.end() : expected.begin(), expectedOpaque[1].begin(),
                    expectedOpaque[1].end());
    EXPECT_EQ(opaque, expected);
}

TEST_F(RenderQueueTest, AnOddNumberOfNegativeScalesMirrorsTheWinding) {
    struct Case {
        Vector3 scale;
        bool mirrored;
    };
    // A negative scale on one axis reflects the mesh and turns its triangles inside out; a second
    // one undoes that. So (-1, -1, 1) is not mirrored, while three negative axes are. The size of
    // a factor does not matter, as -2 and -0.5 show.
    const Case cases[] = {{{1, 1, 1}, false},   {{-1, 1, 1}, true},   {{1, -2, 1}, true}, {{1, 1, -0.5f}, true},
                          {{-1, -1, 1}, false}, {{-1, -1, -1}, true}, {{2, 3, 4}, false}};
    const MaterialPtr paint = MakeMaterial(1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.scale.x) + " " + std::to_string(c.scale.y) + " " + std::to_string(c.scale.z));
        tw.world().Clear();
        // A case makes its own camera, because the fixture's camera belonged to the world that was
        // just cleared and must not be used here.
        Camera& eye = tw.world().CreateNode("Camera").AddComponent<Camera>();
        MeshRenderer& r = MeshAt("Box", {0, 0, 5}, paint);
        r.GetNode().SetLocalScale(c.scale);
        queue.Build(tw.world(), eye);
        ASSERT_EQ(queue.Opaque().size(), 1u);
        EXPECT_EQ(queue.Opaque()[0].mirrored, c.mirrored);
    }
}

// A, B and C agree in mesh, lighting kind and winding, though Unlit, Sphere and Mirrored were
// created between B and C. They can share a batch only if the queue sorts by these properties
// rather than keeping creation order.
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
    // Seven meshes are placed, but the one on the inactive node never enters the queue.
    ASSERT_EQ(queue.Opaque().size(), 6u);
    std::vector<std::size_t> counts;
    for (const RenderQueue::OpaqueBatch& b : queue.Batches()) {
        counts.push_back(b.count);
        // A batch is a range of indices into Opaque(), from first up to but not including first +
        // count. Comparing its draws with the first one proves that they can share state.
        for (std::size_t i = b.first; i < b.first + b.count; ++i) {
            EXPECT_EQ(queue.Opaque()[i].mesh, queue.Opaque()[b.first].mesh);
            EXPECT_EQ(queue.Opaque()[i].material->lit, queue.Opaque()[b.first].material->lit);
            EXPECT_EQ(queue.Opaque()[i].mirrored, queue.Opaque()[b.first].mirrored);
        }
    }
    // Sorted because the test fixes only the batch sizes, not the order in which the batches come.
    std::sort(counts.begin(), counts.end());
    EXPECT_EQ(counts, (std::vector<std::size_t>{1, 1, 1, 3})) << "A, B and C in one batch; the others alone";
}

/// Shadow casters placed by hand, read back through the queue of a camera looking down on them.
class ShadowQueueTest : public RenderQueueTest {
protected:
    // Uses SetPosition, not SetLocalPosition as the mesh helper does, so the given place holds in
    // world space even under a parent.
    BlobShadow& CasterAt(const std::string& name, Vector3 position, Node* parent = nullptr) {
        Node& n = tw.world().CreateNode(name, parent);
        n.SetPosition(position);
        return n.AddComponent<BlobShadow>();
    }
    // Rebuilds the queue on each call and returns a pointer into its shadow list, or null if the
    // named node casts none. Use the result before the next build, which may replace the list.
    const RenderQueue::ShadowDraw* ShadowOf(const std::string& name) {
        queue.Build(tw.world(), camera);
        for (const RenderQueue::ShadowDraw& s : queue.Shadows())
            if (s.shadow->GetNode().Name() == name)
                return &s;
        return nullptr;
    }
    static void ExpectNear(Vector3 actual, Vector3 expected) {
        EXPECT_NEAR(actual.x, expected.x, 1e-4f) << ::testing::PrintToString(actual);
        EXPECT_NEAR(actual.y, expected.y, 1e-4f) << ::testing::PrintToString(actual);
        EXPECT_NEAR(actual.z, expected.z, 1e-4f) << ::testing::PrintToString(actual);
    }
};

TEST_F(ShadowQueueTest, AShadowLiesOnItsGroundStraightBelowItsCentreTurnedAndScaledWithItsNode) {
    BlobShadow& s = CasterAt("Truck", {2.0f, 0.5f, 3.0f});
    Node& n = s.GetNode();
    n.SetEulerAngles({0.0f, 90.0f, 0.0f});
    n.SetLocalScale({2.0f, 1.0f, 3.0f});
    s.size = {1.0f, 2.0f};
    s.center = {0.0f, 0.0f, 0.5f};
    s.opacity = 0.8f;
    s.groundHeight = 0.25f;
    // The node hangs 0.25 above its ground, yet the shadow keeps its full size and opacity: a fade
    // height of zero switches fading off instead of dividing by it.
    s.fadeHeight = 0.0f;
    const RenderQueue::ShadowDraw* d = ShadowOf("Truck");
    ASSERT_NE(d, nullptr);
    // Turned a quarter to the right, the node's forward is world +x: its centre 0.5 × 3 ahead lies at x + 1.5.
    ExpectNear(d->center, {3.5f, 0.25f + RenderQueue::kShadowLift, 3.0f});
    ExpectNear(d->forward, {1.0f, 0.0f, 0.0f});
    ExpectNear(d->right, {0.0f, 0.0f, -1.0f});
    EXPECT_NEAR(d->halfSize.x, 1.0f, 1e-5f) << "width 1 × scale 2, halved";
    EXPECT_NEAR(d->halfSize.y, 3.0f, 1e-5f) << "length 2 × scale 3, halved";
    EXPECT_FLOAT_EQ(d->alpha, 0.8f);

    // Moved, it takes its shadow along in the next description.
    n.SetPosition({-4.0f, 0.5f, 1.0f});
    ExpectNear(ShadowOf("Truck")->center, {-2.5f, 0.25f + RenderQueue::kShadowLift, 1.0f});
}

// With h the height over the ground, alpha is 0.6 × (1 − h / 2) and the half size is 0.5 × (1 − h
// / 4). At h = 1.9 that gives 0.03 and 0.2625. At h = 2 the shadow is dropped. Slightly below the
// ground, at -0.02, it is still cast in full, but at -0.5 it is gone.
TEST_F(ShadowQueueTest, LiftedOffItsGroundAShadowShrinksAndFadesUntilItIsGone) {
    struct Case {
        float height;
        bool cast;
        float alpha, halfSize;
    };
    // fadeHeight 2: halfway up it is half as dark and three quarters as big.
    const Case cases[] = {{0.0f, true, 0.6f, 0.5f},  {1.0f, true, 0.3f, 0.375f}, {1.9f, true, 0.03f, 0.2625f},
                          {2.0f, false, 0.0f, 0.0f}, {5.0f, false, 0.0f, 0.0f},  {-0.02f, true, 0.6f, 0.5f},
                          {-0.5f, false, 0.0f, 0.0f}};
    BlobShadow& s = CasterAt("Item", {});
    s.fadeHeight = 2.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE("height " + std::to_string(c.height));
        s.GetNode().SetPosition({0.0f, c.height, 0.0f});
        const RenderQueue::ShadowDraw* d = ShadowOf("Item");
        ASSERT_EQ(d != nullptr, c.cast);
        if (!d)
            continue;
        EXPECT_NEAR(d->alpha, c.alpha, 1e-5f);
        EXPECT_NEAR(d->halfSize.x, c.halfSize, 1e-5f);
        EXPECT_NEAR(d->center.y, RenderQueue::kShadowLift, 1e-6f) << "always on the ground";
    }
}

TEST_F(ShadowQueueTest, InactiveDisabledEmptyOrCoveredCastersCastNone) {
    CasterAt("Plain", {0, 0, 5});
    CasterAt("Inactive", {1, 0, 5}).GetNode().SetActive(false);
    CasterAt("Disabled", {2, 0, 5}).SetEnabled(false);
    // One side of zero is enough to leave no area, even though the other is 1.
    CasterAt("NoSize", {3, 0, 5}).size = {0.0f, 1.0f};
    CasterAt("Clear", {4, 0, 5}).opacity = 0.0f;
    // A truck's load rides under the truck's shadow; under a caster that casts nothing, a node casts its own.
    BlobShadow& truck = CasterAt("Truck", {0, 0, 10});
    Node& stack = tw.world().CreateNode("Stack", &truck.GetNode());
    // The item is a grandchild of the truck, through a node that has no caster itself, so the
    // search for a covering caster must go past the direct parent.
    BlobShadow& carried = CasterAt("Carried", {0, 1, 10}, &stack);
    BlobShadow& off = CasterAt("SwitchedOff", {5, 0, 10});
    off.SetEnabled(false);
    CasterAt("UnderSwitchedOff", {5, 0, 10}, &off.GetNode());
    Node& hidden = CasterAt("Hidden", {6, 0, 10}).GetNode();
    CasterAt("UnderHidden", {6, 0, 10}, &hidden);
    // This turns off the child as well. It casts nothing because it is inactive itself, not
    // because its parent covers it, unlike the child of the merely disabled caster.
    hidden.SetActive(false);

    queue.Build(tw.world(), camera);
    std::vector<std::string> names;
    for (const RenderQueue::ShadowDraw& s : queue.Shadows())
        names.push_back(s.shadow->GetNode().Name());
    EXPECT_EQ(names, (std::vector<std::string>{"Plain", "Truck", "UnderSwitchedOff"}));

    // Unloaded (taken out from under the truck), the item casts its own again.
    carried.GetNode().SetParent(nullptr, true);
    EXPECT_NE(ShadowOf("Carried"), nullptr);
}

TEST_F(ShadowQueueTest, ATumblingCasterKeepsItsFootprint) {
    BlobShadow& s = CasterAt("Crate", {0, 0.2f, 0});
    s.size = {1.0f, 2.0f};
    struct Case {
        Vector3 euler;
        Vector3 forward;
    };
    // Pitched onto its nose its forward points down: the heading is taken from its up axis instead.
    const Case cases[] = {{{0, 0, 0}, {0, 0, 1}},
                          {{30, 0, 0}, {0, 0, 1}},
                          {{90, 0, 0}, {0, 0, 1}},
                          {{90, 90, 0}, {1, 0, 0}},
                          {{0, 0, 90}, {0, 0, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.euler.x) + " " + std::to_string(c.euler.y) + " " + std::to_string(c.euler.z));
        s.GetNode().SetEulerAngles(c.euler);
        const RenderQueue::ShadowDraw* d = ShadowOf("Crate");
        ASSERT_NE(d, nullptr);
        ExpectNear(d->forward, c.forward);
        // The full halves are 0.5 and 1.0. The looser bounds leave room for shrinking at height
        // 0.2, yet would catch a footprint that collapses when the crate stands on its nose.
        EXPECT_GT(d->halfSize.x, 0.4f);
        EXPECT_GT(d->halfSize.y, 0.9f);
    }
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
        // With white lights the red channel equals the intensity, so 0.25 or 0.5 tells which of
        // the two lights was picked.
        EXPECT_FLOAT_EQ(RenderSettings::Current(tw.world()).color.r, c.expectedIntensity);
    }
}

} // namespace
} // namespace engine
