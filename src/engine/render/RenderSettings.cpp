/*
 * Works out a world's lighting afresh on each call: defaults go in first, then an enabled
 * RenderSettings replaces the ambient and an enabled Light the direction and colour, each
 * independently of the other.
 */
#include "engine/render/RenderSettings.h"

#include "engine/render/Light.h"
#include "engine/scene/World.h"

namespace engine {

RenderSettings::Lighting RenderSettings::Current(World& world) {
    Lighting out;
    out.direction = Vector3{0.3f, -1.0f, 0.6f}.Normalized();
    out.color = Color{0.8f, 0.8f, 0.8f, 1.0f};
    out.ambient = kDefaultAmbient;
    if (const RenderSettings* s =
            world.FindComponent<const RenderSettings>([](const RenderSettings& r) { return r.IsActiveAndEnabled(); }))
        out.ambient = s->ambientLight;
    if (const Light* l = world.FindComponent<const Light>([](const Light& c) { return c.IsActiveAndEnabled(); })) {
        out.direction = l->GetNode().Forward().Normalized();
        out.color = l->color * l->intensity;
        // Alpha ends at 1 whatever the light's colour and intensity gave.
        out.color.a = 1.0f;
    }
    return out;
}

} // namespace engine
