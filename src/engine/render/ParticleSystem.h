#pragma once

#include "engine/core/Random.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

#include <vector>

namespace engine {

/// A small particle effect: Play() emits a burst from the node's position that flies outwards, falls with gravity,
/// shrinks and fades over its lifetime. Simulated in the frame step with scaled time, in world space, so headless
/// runs see the same particles that a window shows.
class ParticleSystem final : public Component {
public:
    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float age = 0.0f;
        float lifetime = 1.0f;
        float size = 0.1f;
        /// The colour now, faded by age.
        Color color;
    };

    /// The most a file may set `burstCount` and `maxParticles` to: each live particle is stepped and drawn.
    static constexpr int kMaxParticlesLimit = 10000;

    /// Particles per burst.
    int burstCount = 30;
    /// Seconds; each particle lives this long ± `lifetimeVariation`.
    float startLifetime = 0.8f;
    float lifetimeVariation = 0.2f;
    /// World units per second; each particle gets ± `speedVariation`.
    float startSpeed = 4.0f;
    float speedVariation = 1.5f;
    /// World units.
    float startSize = 0.15f;
    Color startColor = Color::White();
    /// The colour a particle reaches at the end of its life (alpha 0 fades it out).
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    /// Multiplies the downward gravity of 9.81 units per second squared.
    float gravityModifier = 1.0f;
    /// Half-angle in degrees of the cone around the node's up axis that particles leave along; 180 is a sphere.
    float coneAngle = 40.0f;
    /// Emits one burst when the component is created.
    bool playOnAwake = false;
    /// Live particles beyond this many are not emitted.
    int maxParticles = 1000;

    /// Emits a burst, here and on every particle system below this node when `withChildren`.
    void Play(bool withChildren = true);
    /// Removes every live particle.
    void Clear();
    /// True while particles are alive.
    bool IsPlaying() const { return !particles_.empty(); }
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& Particles() const { return particles_; }

    void Awake() override;
    void Update() override;

private:
    void EmitBurst();

    std::vector<Particle> particles_;
    // Its own source: effects must not shift the draws that game rules make from the world's random source.
    Random random_{0x9E3779B97F4A7C15ull};
};

} // namespace engine
