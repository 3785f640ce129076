/*
 * Forwards each call to the PhysicsWorld of the given world through GetSystem, which creates the
 * simulation on first use. The defaults differ by query: a ray passes through triggers, while a
 * sphere overlap reports them.
 */
#pragma once

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"

#include <limits>
#include <vector>

namespace engine {

/// Queries on a world's simulation, for code that holds only the world.
struct Physics {
    static bool Raycast(World& world, const Ray& ray, RaycastHit* hit,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        QueryTriggers triggers = QueryTriggers::Ignore) {
        return world.GetSystem<PhysicsWorld>().Raycast(ray, hit, maxDistance, triggers);
    }
    static std::vector<Collider*> OverlapSphere(World& world, Vector3 center, float radius,
                                                QueryTriggers triggers = QueryTriggers::Collide) {
        return world.GetSystem<PhysicsWorld>().OverlapSphere(center, radius, triggers);
    }
    // Clears and refills the caller's list, so its capacity serves the next query too.
    static void OverlapSphere(World& world, Vector3 center, float radius, std::vector<Collider*>& out,
                              QueryTriggers triggers = QueryTriggers::Collide) {
        world.GetSystem<PhysicsWorld>().OverlapSphere(center, radius, out, triggers);
    }
};

} // namespace engine
