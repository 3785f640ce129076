/*
 * Pushes the projectile once through its rigid body, then counts its lifetime down by frame time
 * and destroys the whole node at zero.
 */
#include "shooter/Bullet.h"

#include "engine/physics/RigidBody.h"
#include "engine/scene/World.h"

namespace shooter {

void Bullet::Launch(float speed) {
    engine::RigidBody* body = GetComponent<engine::RigidBody>();
    if (!body)
        return;
    body->AddForce(GetNode().Forward() * speed, engine::ForceMode::VelocityChange);
}

void Bullet::Update() {
    engine::World& world = GetWorld();
    lifetime -= world.GetTime().deltaTime;
    if (lifetime <= 0.0f)
        world.Destroy(GetNode());
}

} // namespace shooter
