/*
 * Checks the data that mesh and sprite renderers hand to drawing, without drawing anything. The
 * fixture gives its nodes one common mesh and one common material, so a test can change one node's
 * copy and see whether the others or the shared object moved with it. Further tests compare world
 * bounds with boxes worked out by hand. The last one sends run-time meshes through a scene dump
 * and back into a second world.
 */
#include "engine/render/MeshRenderer.h"

#include "TestWorld.h"
#include "engine/assets/SceneLoader.h"
#include "engine/mesh/Primitives.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

class RendererData : public ::testing::Test {
protected:
    // Nodes made here point to the same mesh and material objects, not to equal copies. The
    // sharing tests depend on that.
    Node& Cube(const char* name) {
        Node& n = tw.world().CreateNode(name);
        n.AddComponent<MeshFilter>().sharedMesh = mesh;
        n.AddComponent<MeshRenderer>().sharedMaterials = {shared};
        return n;
    }
    testing::TestWorld tw;
    std::shared_ptr<Mesh> mesh = Primitives::Cube();
    MaterialPtr shared = std::make_shared<Material>();
};

TEST_F(RendererData, MaterialIsCopiedOnFirstWriteAndSharedOnesStayUntouched) {
    auto& a = *Cube("A").GetComponent<MeshRenderer>();
    auto& b = *Cube("B").GetComponent<MeshRenderer>();
    shared->color = Color::Blue();
    // Asking for an owned material must not create one, so before the first GetMaterial the answer
    // is null.
    EXPECT_EQ(a.GetMaterialIfOwned(), nullptr);

    // This call makes the copy, even before anything is written to it. The reference stays good
    // for the later checks, which compare addresses and not just colours.
    Material& own = a.GetMaterial();
    own.color = Color::Red();
    EXPECT_EQ(shared->color, Color::Blue()) << "the shared material must not change";
    EXPECT_EQ(b.MaterialFor(0), shared.get());
    EXPECT_EQ(a.MaterialFor(0), &own);
    EXPECT_EQ(&a.GetMaterial(), &own) << "the copy is made once";
    EXPECT_EQ(a.GetMaterialIfOwned(), &own);
    // Later changes to the shared material reach only renderers without their own copy.
    shared->color = Color::Green();
    EXPECT_EQ(b.MaterialFor(0)->color, Color::Green());
    EXPECT_EQ(a.MaterialFor(0)->color, Color::Red());
}

TEST_F(RendererData, MaterialsRepeatTheLastForExtraSubMeshesAndCopyPerIndex) {
    auto& r = *Cube("A").GetComponent<MeshRenderer>();
    auto second = std::make_shared<Material>();
    r.sharedMaterials.push_back(second);
    // With two materials the valid indices are 0 and 1, so index 5 falls back to the last one.
    EXPECT_EQ(r.MaterialFor(5), second.get());
    // Only slot 1 gets a copy: slot 0 still returns the shared object. The second material keeps
    // its initial white, which shows that the yellow went into the copy.
    r.GetMaterial(1).color = Color::Yellow();
    EXPECT_EQ(r.MaterialFor(0), shared.get());
    EXPECT_EQ(second->color, Color::White());
    EXPECT_EQ(r.MaterialFor(1)->color, Color::Yellow());
}

TEST_F(RendererData, MeshHolderGivesItsOwnCopyOnRequest) {
    auto& a = *Cube("A").GetComponent<MeshFilter>();
    auto& b = *Cube("B").GetComponent<MeshFilter>();
    EXPECT_FALSE(a.OwnsMesh());
    // As with materials, the first request makes the copy and later ones return the same object.
    Mesh& own = a.GetMesh();
    EXPECT_TRUE(a.OwnsMesh());
    EXPECT_NE(&own, mesh.get());
    // The vertices are copied into a local, so editing v changes nothing until SetVertices stores
    // it. The corner (9, 9, 9) is far outside the cube and cannot match an original vertex by
    // chance.
    auto v = own.Vertices();
    v[0] = {9, 9, 9};
    own.SetVertices(v);
    EXPECT_NE(mesh->Vertices()[0], Vector3(9, 9, 9));
    EXPECT_EQ(b.sharedMesh, mesh);
    EXPECT_EQ(&a.GetMesh(), &own);
}

// One pose and the box expected for it. The label also becomes the test's name, so labels must
// stay unique.
struct BoundsCase {
    const char* label;
    Vector3 position, euler, scale;
    Vector3 center, size;
};

// The parameter interface is added to the existing fixture, so that the cases can use its Cube
// helper.
class RendererWorldBounds : public RendererData, public ::testing::WithParamInterface<BoundsCase> {};

TEST_P(RendererWorldBounds, EncloseTheMeshAsPlaced) {
    const BoundsCase& c = GetParam();
    Node& n = Cube("A");
    n.SetPosition(c.position);
    n.SetEulerAngles(c.euler);
    n.SetLocalScale(c.scale);
    const Bounds b = n.GetComponent<MeshRenderer>()->WorldBounds();
    // The vectors are unpacked into arrays so that a failure names the axis. The tolerance is
    // needed because rotating by 45° or 90° in floats is not exact.
    for (int i = 0; i < 3; ++i) {
        const float axis[3] = {b.center.x, b.center.y, b.center.z};
        const float want[3] = {c.center.x, c.center.y, c.center.z};
        const float size[3] = {b.Size().x, b.Size().y, b.Size().z};
        const float wantSize[3] = {c.size.x, c.size.y, c.size.z};
        EXPECT_NEAR(axis[i], want[i], 1e-4f) << "centre axis " << i;
        EXPECT_NEAR(size[i], wantSize[i], 1e-4f) << "size axis " << i;
    }
}

// The boxes stay parallel to the world axes. A unit cube turned 45° about y is as wide as its
// diagonal, √2 ≈ 1.41421, in x and z. In the last case the stretch applies before the turn, so the
// length of 2 along x ends up along y and the size is (1, 2, 1).
INSTANTIATE_TEST_SUITE_P(
    Poses, RendererWorldBounds,
    ::testing::Values(BoundsCase{"unit", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {1, 1, 1}},
                      BoundsCase{"moved", {1, 2, 3}, {0, 0, 0}, {1, 1, 1}, {1, 2, 3}, {1, 1, 1}},
                      BoundsCase{"scaled", {0, 0, 0}, {0, 0, 0}, {2, 3, 4}, {0, 0, 0}, {2, 3, 4}},
                      BoundsCase{"turned", {0, 0, 0}, {0, 45, 0}, {1, 1, 1}, {0, 0, 0}, {1.41421f, 1, 1.41421f}},
                      BoundsCase{"turned and stretched", {5, 0, 0}, {0, 0, 90}, {2, 1, 1}, {5, 0, 0}, {1, 2, 1}}),
    [](const auto& p) {
        // GoogleTest allows only letters, digits and underscores here: "turned and stretched"
        // becomes "turned_and_stretched".
        std::string s = p.param.label;
        for (char& ch : s)
            if (ch == ' ')
                ch = '_';
        return s;
    });

TEST_F(RendererData, WithoutAMeshTheBoundsAreEmptyAtTheNode) {
    Node& n = tw.world().CreateNode("Empty");
    n.SetPosition({1, 2, 3});
    // The renderer has no MeshFilter beside it. The box shrinks to a point at the node, not at the
    // world's origin.
    const Bounds b = n.AddComponent<MeshRenderer>().WorldBounds();
    EXPECT_EQ(b.center, Vector3(1, 2, 3));
    EXPECT_EQ(b.Size(), Vector3::Zero());
}

TEST_F(RendererData, SpriteSizeFollowsItsPixelsPerUnitAndPivot) {
    Node& n = tw.world().CreateNode("Marker");
    n.SetPosition({10, 0, 0});
    auto& sr = n.AddComponent<SpriteRenderer>();
    EXPECT_EQ(sr.LocalSize(), Vector2(1, 1)) << "without a sprite a one-unit square";
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = std::make_shared<Texture>(200, 100);
    // A pivot of (0, 0) puts the sprite's lower left corner on the node, so the box starts at x =
    // 10. The 200 × 100 texture measures 2 × 1 units at 100 pixels per unit, which gives the far
    // corner (12, 1, 0).
    sprite->pivot = {0, 0};
    sr.sprite = sprite;
    const Bounds b = sr.WorldBounds();
    EXPECT_EQ(b.Min(), Vector3(10, 0, 0));
    EXPECT_EQ(b.Max(), Vector3(12, 1, 0));
    sr.flipX = true;
    // Flipping mirrors the texture coordinates: the first corner now reads u = 1, the texture's
    // right edge.
    EXPECT_EQ(sr.TextureCoordinates()[0], Vector2(1, 0));
}

TEST(MeshFilterDump, NamesTheResourceOfAMeshCopiedAtRunTime) {
    testing::TestWorld tw;
    ASSERT_TRUE(tw.Load(R"({"nodes": [{"name": "Own", "components": [{"type": "MeshFilter", "mesh": "builtin:cube"}]},
                                      {"name": "Made", "components": [{"type": "MeshFilter"}]}]})")
                    .ok);
    // The first filter's own copy, as a deformer makes it; the second gets a mesh no resource names.
    tw.Get("Own").GetComponent<MeshFilter>()->GetMesh().MarkChanged();
    tw.Get("Made").GetComponent<MeshFilter>()->SetOwnedMesh(std::make_shared<Mesh>());
    const Json dump = SceneLoader::Dump(tw.world());
    // The filter holds its own copy by now, yet the dump still writes the name it was loaded from.
    EXPECT_EQ(dump["nodes"][0]["components"][0]["mesh"], "builtin:cube");
    EXPECT_TRUE(dump["nodes"][1]["components"][0]["mesh"].is_null());
    testing::TestWorld other;
    // Loading the dump into a fresh world shows that the null written for the unnamed mesh is
    // accepted as input too.
    const LoadResult r = SceneLoader::LoadText(other.world(), dump.dump(), "dump.json");
    EXPECT_TRUE(r.ok) << r.error.ToString();
}

} // namespace
} // namespace engine
