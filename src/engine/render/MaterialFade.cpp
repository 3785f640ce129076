/*
 * Fades the alpha of one material slot through the world's tween engine, which runs a
 * FadeMaterialTween tied to the renderer's Life().
 */
#include "engine/render/MaterialFade.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenEngine.h"
#include "engine/tween/TweenValue.h"

namespace engine {
namespace {

struct FadeMaterialTween {
    MeshRenderer* renderer;
    int materialIndex;
    float end;
    float start = 0.0f;

    bool Startup(TweenEngine&, detail::TweenSlot& s) {
        // The first GetMaterial call on a shared slot swaps in a private copy, which the fade then
        // changes.
        start = renderer->GetMaterial(materialIndex).color.a;
        // A relative tween takes its end as an offset: from 0.75, -0.5 ends at 0.25.
        if (s.Has(detail::SlotFlag::Relative))
            end += start;
        return true;
    }
    void Apply(detail::TweenSlot&, float, float e) {
        renderer->GetMaterial(materialIndex).color.a = TweenValue<float>::Lerp(start, end, e);
    }
};

} // namespace

namespace tween {

Tween FadeMaterial(MeshRenderer& renderer, float alpha, float durationSeconds, int materialIndex) {
    return renderer.GetNode().GetWorld().GetSystem<TweenEngine>().Start<FadeMaterialTween>(
        renderer.Life(), durationSeconds, &renderer, materialIndex, alpha);
}

} // namespace tween
} // namespace engine
