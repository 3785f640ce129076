/*
 * Emits bursts of particles and steps them in world space. Awake and Play lead to EmitBurst, which
 * appends to particles_; Update ages, moves and recolours the entries and drops the expired ones,
 * so a burst ends by itself.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>

namespace engine {

void ParticleSystem::Awake() {
    if (playOnAwake)
        EmitBurst();
}

void ParticleSystem::Play(bool withChildren) {
    if (!withChildren) {
        EmitBurst();
        return;
    }
    for (ParticleSystem* p : GetNode().GetComponentsInChildren<ParticleSystem>())
        p->EmitBurst();
}

void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::EmitBurst() {
    const Node& n = GetNode();
    const Vector3 origin = n.Position();
    const Quaternion rotation = n.Rotation();
    const float cosMax = std::cos(Mathf::Clamp(coneAngle, 0.0f, 180.0f) * Mathf::Deg2Rad);
    // A burst is cut to the room left: with 990 alive, a limit of 1000 and a burstCount of 30, 10
    // are emitted.
    const int room = std::max(0, maxParticles - ParticleCount());
    const int count = std::min(std::max(0, burstCount), room);
    for (int i = 0; i < count; ++i) {
        // Uniform over the spherical cap around +y: cos θ uniform in [cos max, 1].
        const float cosT = random_.Range(cosMax, 1.0f);
        const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
        const float phi = random_.Range(0.0f, 360.0f) * Mathf::Deg2Rad;
        const Vector3 local{sinT * std::cos(phi), cosT, sinT * std::sin(phi)};
        Particle p;
        p.position = origin;
        // The floor of 0 keeps a variation larger than startSpeed from sending particles
        // backwards.
        p.velocity = rotation * local * std::max(0.0f, startSpeed + random_.Range(-speedVariation, speedVariation));
        // The lifetime stays above zero because Update divides by it.
        p.lifetime = std::max(0.05f, startLifetime + random_.Range(-lifetimeVariation, lifetimeVariation));
        p.size = startSize;
        p.color = startColor;
        particles_.push_back(p);
    }
}

void ParticleSystem::Update() {
    if (particles_.empty())
        return;
    const float dt = GetWorld().GetTime().deltaTime;
    const Vector3 gravity{0.0f, -9.81f * gravityModifier, 0.0f};
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        const float t = Mathf::Clamp01(p.age / p.lifetime);
        // Colour and size are worked out afresh from the current settings, so changing those also
        // alters live particles. At half its life a particle has 75% of startSize.
        p.color = Color::Lerp(startColor, endColor, t);
        p.size = startSize * (1.0f - 0.5f * t);
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

} // namespace engine
