/*
 * Describes the render components to the reflection layer, so that level data can name a component
 * and its fields by string. Each chain gives the component's type name and then ties field names
 * to member pointers. The strings are the keys on the data side, so a C++ member can be renamed
 * freely while its string has to stay as existing data spells it.
 */
#include "engine/render/RenderTypes.h"

#include "engine/assets/Reflect.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderCodecs.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

void RegisterRenderTypes() {
    // The initialiser of a function-local static runs once, even when several threads arrive
    // together, so later calls skip the registrations entirely.
    static const bool done = [] {
        RegisterComponent<Camera>("Camera")
            .Field("fieldOfView", &Camera::fieldOfView)
            .Field("nearClipPlane", &Camera::nearClipPlane)
            .Field("farClipPlane", &Camera::farClipPlane)
            .Field("depth", &Camera::depth)
            .Field("orthographic", &Camera::orthographic)
            .Field("orthographicSize", &Camera::orthographicSize)
            .Field("backgroundColor", &Camera::backgroundColor)
            .Field("clearColor", &Camera::clearColor)
            .Field("viewport", &Camera::viewport);
        // The data key is `mesh` although the member is `sharedMesh`; `materials` below differs
        // from its member in the same way.
        RegisterComponent<MeshFilter>("MeshFilter").Field("mesh", &MeshFilter::sharedMesh);
        RegisterComponent<MeshRenderer>("MeshRenderer").Field("materials", &MeshRenderer::sharedMaterials);
        RegisterComponent<SpriteRenderer>("SpriteRenderer")
            .Field("sprite", &SpriteRenderer::sprite)
            .Field("color", &SpriteRenderer::color)
            .Field("flipX", &SpriteRenderer::flipX)
            .Field("flipY", &SpriteRenderer::flipY)
            .Field("sortingOrder", &SpriteRenderer::sortingOrder);
        // Each `AtMost` follows the field it limits. Both particle counts carry the same limit, so
        // neither the burst nor the pool size is registered without one.
        RegisterComponent<ParticleSystem>("ParticleSystem")
            .Field("burstCount", &ParticleSystem::burstCount)
            .AtMost(ParticleSystem::kMaxParticlesLimit)
            .Field("startLifetime", &ParticleSystem::startLifetime)
            .Field("lifetimeVariation", &ParticleSystem::lifetimeVariation)
            .Field("startSpeed", &ParticleSystem::startSpeed)
            .Field("speedVariation", &ParticleSystem::speedVariation)
            .Field("startSize", &ParticleSystem::startSize)
            .Field("startColor", &ParticleSystem::startColor)
            .Field("endColor", &ParticleSystem::endColor)
            .Field("gravityModifier", &ParticleSystem::gravityModifier)
            .Field("coneAngle", &ParticleSystem::coneAngle)
            .Field("playOnAwake", &ParticleSystem::playOnAwake)
            .Field("maxParticles", &ParticleSystem::maxParticles)
            .AtMost(ParticleSystem::kMaxParticlesLimit);
        RegisterComponent<BlobShadow>("BlobShadow")
            .Field("size", &BlobShadow::size)
            .Field("center", &BlobShadow::center)
            .Field("opacity", &BlobShadow::opacity)
            .Field("groundHeight", &BlobShadow::groundHeight)
            .Field("fadeHeight", &BlobShadow::fadeHeight);
        RegisterComponent<Light>("Light").Field("color", &Light::color).Field("intensity", &Light::intensity);
        RegisterComponent<RenderSettings>("RenderSettings").Field("ambientLight", &RenderSettings::ambientLight);
        // The value carries no meaning; the static just needs something to be initialised with.
        return true;
    }();
    (void)done;
}

} // namespace engine
