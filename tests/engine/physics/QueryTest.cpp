/*
 * Checks the questions code can ask of the physics world: which colliders a sphere overlaps, what
 * a ray hits first and how far a box must move to get out of others. Shapes are placed so that the
 * right answer follows from simple arithmetic, often just inside or just outside the limit. Most
 * queries run without a step before them, so they also show that new colliders are visible at
 * once. Triggers take part by default in overlaps, but not in rays or penetrations.
 */
#include "PhysicsFixture.h"
#include "engine/mesh/Primitives.h"
#include "engine/physics/Physics.h"

#include <algorithm>

namespace engine::physics_test {
namespace {

using QueryTest = PhysicsTest;

// Keeps order and duplicates, so comparing the result with a list also checks the order of the
// hits.
std::vector<std::string> Names(const std::vector<Collider*>& found) {
    std::vector<std::string> out;
    for (const Collider* c : found)
        out.push_back(c->GetNode().Name());
    return out;
}

TEST_F(QueryTest, OverlapSphereFindsWhatTrulyOverlapsInCreationOrder) {
    // Around a radius-1 query at the origin; created out of any spatial order.
    AddBox(MakeNode("BoxFarSide", {-1.49f, 0, 0}), {1, 1, 1});                    // Face at -0.99: inside.
    AddBox(MakeNode("BoxJustOutside", {1.51f, 0, 0}), {1, 1, 1});                 // Face at 1.01: outside.
    AddSphere(MakeNode("SphereInside", {0, 1.4f, 0}), 0.5f);                      // Gap -0.1.
    AddSphere(MakeNode("SphereOutside", {0, -1.6f, 0}), 0.5f);                    // Gap 0.1.
    // On each axis the corner lies within the sphere's bounding box (0.7 < 1), so a test of bounds
    // alone would wrongly report it.
    AddBox(MakeNode("BoxCornerOutside", {0.9f, 0.9f, 0.9f}), {0.4f, 0.4f, 0.4f}); // Corner at 0.7: |0.7| = 1.21.
    AddBox(MakeNode("Trigger", {0, 0, 0.5f}), {0.2f, 0.2f, 0.2f}, true);
    Node& disabled = MakeNode("Disabled", {0, 0, 0});
    // Sits right at the centre of the query, so its absence from the results can only come from
    // being disabled.
    AddBox(disabled, {1, 1, 1}).SetEnabled(false);
    Node& body = MakeNode("Body", {0, 0, -1.8f});
    // Without gravity the body stays in place, which lets the same query be repeated after the
    // steps below. Its two children are judged separately: one is found, the other is not.
    AddBody(body, false, false);
    AddBox(MakeNode("NearChild", {0, 0, 0.5f}, &body), {0.5f, 0.5f, 0.5f}); // Face at -1.05: outside.
    AddBox(MakeNode("FarChild", {0, 0, 1.1f}, &body), {0.5f, 0.5f, 0.5f});  // Face at -0.45: inside.

    EXPECT_EQ(Names(physics().OverlapSphere({0, 0, 0}, 1.0f)),
              (std::vector<std::string>{"BoxFarSide", "SphereInside", "Trigger", "FarChild"}));
    EXPECT_EQ(Names(physics().OverlapSphere({0, 0, 0}, 1.0f, QueryTriggers::Ignore)),
              (std::vector<std::string>{"BoxFarSide", "SphereInside", "FarChild"}));
    EXPECT_EQ(Names(Physics::OverlapSphere(world(), {10, 10, 10}, 1.0f)), std::vector<std::string>{});
    // Still right once the bodies are simulated and asleep or moving.
    Step(3);
    EXPECT_EQ(Names(physics().OverlapSphere({0, 0, 0}, 1.0f)),
              (std::vector<std::string>{"BoxFarSide", "SphereInside", "Trigger", "FarChild"}));
}

TEST_F(QueryTest, RaycastReturnsTheClosestSurface) {
    AddBox(MakeNode("Near", {0, 0, 0}), {1, 1, 1});
    AddBox(MakeNode("Behind", {3, 0, 0}), {1, 1, 1});
    AddBox(MakeNode("Veil", {-2, 0, 0}), {0.2f, 2, 2}, true);
    RaycastHit hit;
    // The near face is at x -0.5, hence 9.5 from the start at -10. The veil's face at -2.1 would
    // be hit first, after 7.9.
    ASSERT_TRUE(physics().Raycast(Ray{{-10, 0.2f, 0.1f}, {1, 0, 0}}, &hit));
    EXPECT_EQ(hit.collider->GetNode().Name(), "Near"); // The trigger in front is skipped.
    EXPECT_EQ(hit.point, Vector3(-0.5f, 0.2f, 0.1f));
    EXPECT_EQ(hit.normal, Vector3(-1, 0, 0));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);

    ASSERT_TRUE(physics().Raycast(Ray{{-10, 0.2f, 0.1f}, {1, 0, 0}}, &hit, 100.0f, QueryTriggers::Collide));
    EXPECT_EQ(hit.collider->GetNode().Name(), "Veil");

    RaycastHit untouched;
    // A marker value: both misses below must leave the caller's hit as it was.
    untouched.distance = -1.0f;
    // Half a unit short of the box at 9.5; the veil is within reach but is a trigger.
    EXPECT_FALSE(physics().Raycast(Ray{{-10, 0.2f, 0.1f}, {1, 0, 0}}, &untouched, 9.0f));
    EXPECT_FALSE(physics().Raycast(Ray{{-10, 5, 0}, {1, 0, 0}}, &untouched));
    EXPECT_FLOAT_EQ(untouched.distance, -1.0f);

    // From above, at a slant, and from the far side.
    ASSERT_TRUE(physics().Raycast(Ray{{0.25f, 10, 0}, {0, -1, 0}}, &hit));
    EXPECT_EQ(hit.normal, Vector3(0, 1, 0));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
    ASSERT_TRUE(physics().Raycast(Ray{{10, 0, 0}, {-1, 0, 0}}, &hit));
    EXPECT_EQ(hit.collider->GetNode().Name(), "Behind");
    // The right face of this box is at x 3.5, so a ray from 10 travels 6.5.
    EXPECT_NEAR(hit.distance, 6.5f, 1e-4f);
}

TEST_F(QueryTest, RaycastLengthIsUnlimitedByDefault) {
    AddBox(MakeNode("Far", {0, 0, 5000}), {10, 10, 10});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(world(), Ray{{0, 0, 0}, {0, 0, 1}}, &hit));
    EXPECT_EQ(hit.collider->GetNode().Name(), "Far");
    // The box is 10 deep, so its face is 5 before its centre. Floats near 5000 are about 0.0005
    // apart, too coarse for the 1e-4 used above.
    EXPECT_NEAR(hit.distance, 4995.0f, 0.01f);
}

TEST_F(QueryTest, RaycastNamesTheChildColliderAndMeshSurfaces) {
    Node& body = MakeNode("Body", {0, 0, 0});
    AddBody(body, true);
    // Upper fills y 0.5 to 1.5 and Lower -1.5 to -0.5, so each level ray below can meet only one
    // of the two.
    AddBox(MakeNode("Upper", {0, 1, 0}, &body), {1, 1, 1});
    AddSphere(MakeNode("Lower", {0, -1, 0}, &body), 0.5f);
    Node& floor = MakeNode("Floor", {0, -5, 0});
    floor.AddComponent<MeshCollider>().SetMesh(Primitives::Plane()); // 10 × 10, facing up, not convex.
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast(Ray{{5, -1, 0}, {-1, 0, 0}}, &hit));
    EXPECT_EQ(hit.collider->GetNode().Name(), "Lower");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    ASSERT_TRUE(physics().Raycast(Ray{{5, 1, 0}, {-1, 0, 0}}, &hit));
    EXPECT_EQ(hit.collider->GetNode().Name(), "Upper");
    // Starts well beside the body, whose colliders reach only 0.5 from the axis, and above the
    // floor's inside.
    ASSERT_TRUE(physics().Raycast(Ray{{3, 0, 3}, {0, -1, 0}}, &hit));
    EXPECT_EQ(hit.collider->GetNode().Name(), "Floor");
    EXPECT_EQ(hit.point, Vector3(3, -5, 3));
    EXPECT_EQ(hit.normal, Vector3(0, 1, 0));
    // From below the surface faces the ray too.
    ASSERT_TRUE(physics().Raycast(Ray{{3, -10, 3}, {0, 1, 0}}, &hit));
    EXPECT_EQ(hit.normal, Vector3(0, -1, 0));
}

TEST_F(QueryTest, ComputePenetrationsGivesTheShortestWayOutOfEachCollider) {
    // A 2 × 1 × 1 probe at the origin, turned by 90 degrees about y for the last case.
    struct Case {
        const char* what;
        Vector3 position;
        Vector3 size;
        float yaw;
        Vector3 normal;
        float depth;
    };
    // The normal is the way the probe has to move. In the first case the wall's face is at 0.8 and
    // the probe reaches 1.0, so 0.2 deep. In the last the wall starts at z 0.7: the turned probe
    // reaches 1.0, giving 0.3, while unturned it would end at 0.5 and miss.
    const Case cases[] = {
        {"wall on the right, 0.2 deep", {0.9f, 0, 0}, {0.2f, 3, 3}, 0.0f, {-1, 0, 0}, 0.2f},
        {"wall in front, 0.1 deep", {0, 0, 0.5f}, {3, 3, 0.2f}, 0.0f, {0, 0, -1}, 0.1f},
        {"turned probe meets the front wall with its long side", {0, 0, 1.2f}, {3, 3, 1.0f}, 90.0f, {0, 0, -1}, 0.3f},
    };
    // Each case has a place of its own, 100 apart.
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Walls of earlier cases stay in the world, so the probe has to move away from them.
        x += 100.0f;
        const Vector3 at{x, 0, 0};
        AddBox(MakeNode("Wall", at + c.position), c.size);
        AddBox(MakeNode("Apart", at + Vector3{0, 0, -3}), {1, 1, 1});
        // Lies wholly inside the probe, but triggers are left out unless asked for.
        AddBox(MakeNode("Veil", at), {0.5f, 0.5f, 0.5f}, true);
        // The probe is given by half extents, unlike the full sizes that AddBox takes.
        const std::vector<Penetration> found =
            physics().ComputePenetrations(at, {1.0f, 0.5f, 0.5f}, Quaternion::Euler(0, c.yaw, 0));
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].collider->GetNode().Name(), "Wall");
        EXPECT_NEAR((found[0].normal - c.normal).Magnitude(), 0.0f, 1e-3f);
        EXPECT_NEAR(found[0].depth, c.depth, 2e-3f);
    }
}

TEST_F(QueryTest, ComputePenetrationsSkipsTouchingAndAsksForTriggers) {
    // Its left face is at x 1.0, exactly where the probe ends: depth zero is not a penetration.
    AddBox(MakeNode("Touching", {1.5f, 0, 0}), {1, 1, 1});
    AddBox(MakeNode("Veil", {0, 0, 0}), {0.5f, 0.5f, 0.5f}, true);
    // The child's box reaches to x -0.9 and the probe to -1.0, so they overlap by 0.1.
    Node& body = MakeNode("Body", {-1.4f, 0, 0});
    AddBody(body, true, false);
    AddBox(MakeNode("BodyChild", {0, 0, 0}, &body), {1, 1, 1});
    std::vector<std::string> names;
    for (const Penetration& p :
         physics().ComputePenetrations({0, 0, 0}, {1, 0.5f, 0.5f}, Quaternion::Identity(), QueryTriggers::Collide))
        names.push_back(p.collider->GetNode().Name());
    EXPECT_EQ(names, (std::vector<std::string>{"Veil", "BodyChild"}));
    // With triggers left out, only the body's child remains.
    EXPECT_EQ(Physics::ComputePenetrations(world(), {0, 0, 0}, {1, 0.5f, 0.5f}, Quaternion::Identity()).size(), 1u);
}

TEST_F(QueryTest, QueriesSeeCollidersAddedAndRemovedThisFrame) {
    Node& n = MakeNode("Fresh", {0, 0, 0});
    BoxCollider& box = AddBox(n, {1, 1, 1});
    EXPECT_EQ(Names(physics().OverlapSphere({0, 0, 0}, 0.1f)), std::vector<std::string>{"Fresh"});
    // No step follows: the removal has to show in the very next query. The reference to the box
    // must not be used from here on.
    world().Destroy(box);
    EXPECT_TRUE(physics().OverlapSphere({0, 0, 0}, 0.1f).empty());
    RaycastHit hit;
    EXPECT_FALSE(physics().Raycast(Ray{{0, 5, 0}, {0, -1, 0}}, &hit));
}

} // namespace
} // namespace engine::physics_test
