/*
 * Ties the names used in level files and dumps to the C++ classes and members of the render and
 * canvas components. Each chain starts with a class's registered name and adds its fields by
 * member pointer, whose type decides how the value is read, written and copied. The public
 * function runs the render, canvas and physics groups in turn, once per process. The strings are
 * part of the file format: renaming a member is free, but changing its string breaks the files
 * that use it.
 */
#include "engine/assets/EngineTypes.h"

#include "engine/assets/Reflect.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/CanvasScaler.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/SafeArea.h"
#include "engine/canvas/Text.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderCodecs.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

namespace {
// A member left out of its chain is not set from files, dumped or copied through this
// registration, so a new level-data field needs a line here as well as in its class.
void RegisterRenderTypes() {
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
    // The file's key differs from the member's name here and for the materials below: files say
    // "mesh" and "materials", while the code says sharedMesh and sharedMaterials.
    RegisterComponent<MeshFilter>("MeshFilter").Field("mesh", &MeshFilter::sharedMesh);
    RegisterComponent<MeshRenderer>("MeshRenderer").Field("materials", &MeshRenderer::sharedMaterials);
    RegisterComponent<SpriteRenderer>("SpriteRenderer")
        .Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY)
        .Field("sortingOrder", &SpriteRenderer::sortingOrder);
    // AtMost belongs to the field directly before it, so the order of this chain matters:
    // burstCount and maxParticles share one upper limit, and a field inserted between Field and
    // AtMost would take the cap over.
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
    RegisterComponent<Light>("Light").Field("color", &Light::color).Field("intensity", &Light::intensity);
    RegisterComponent<RenderSettings>("RenderSettings").Field("ambientLight", &RenderSettings::ambientLight);
}

void RegisterCanvasTypes() {
    RegisterComponent<Canvas>("Canvas")
        .Field("renderMode", &Canvas::renderMode)
        .Field("worldCamera", &Canvas::worldCamera)
        .Field("planeDistance", &Canvas::planeDistance)
        .Field("sortingOrder", &Canvas::sortingOrder);
    RegisterComponent<CanvasScaler>("CanvasScaler")
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
    RegisterComponent<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
    // Registered without fields: the name alone lets files place the component.
    RegisterComponent<SafeArea>("SafeArea");
    RegisterComponent<Image>("Image")
        .Field("color", &Image::color)
        .Field("raycastTarget", &Image::raycastTarget)
        .Field("sprite", &Image::sprite)
        .Field("preserveAspect", &Image::preserveAspect);
    // The colour and raycastTarget entries repeat those of Image because each class lists its own
    // full set of fields; a field added to one chain does not appear in the other.
    RegisterComponent<Text>("Text")
        .Field("color", &Text::color)
        .Field("raycastTarget", &Text::raycastTarget)
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("outlineColor", &Text::outlineColor)
        .Field("outlineWidth", &Text::outlineWidth);
    RegisterComponent<Button>("Button")
        .Field("interactable", &Button::interactable)
        .Field("targetGraphic", &Button::targetGraphic)
        .Field("normalColor", &Button::normalColor)
        .Field("pressedColor", &Button::pressedColor)
        .Field("disabledColor", &Button::disabledColor);
}
} // namespace

void RegisterEngineTypes() {
    // The language runs this initialiser once, even when threads call together. Should a
    // registration throw, the static stays unset and the next call starts again from the render
    // group.
    static const bool done = [] {
        RegisterRenderTypes();
        RegisterCanvasTypes();
        RegisterPhysicsTypes();
        return true;
    }();
    (void)done;
}

} // namespace engine
