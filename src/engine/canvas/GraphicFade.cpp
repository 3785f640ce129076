/*
 * Fades a graphic by tweening only the alpha of its colour, through a tween tied to the graphic's
 * Life().
 */
#include "engine/canvas/GraphicFade.h"

#include "engine/canvas/Graphic.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenEngine.h"
#include "engine/tween/TweenValue.h"

namespace engine {
namespace {

struct FadeGraphicTween {
    Graphic* graphic;
    float end;
    float start = 0.0f;

    bool Startup(TweenEngine&, detail::TweenSlot& s) {
        // A relative fade turns its end from an offset into a target here: starting at 0.25 with
        // 0.5 given, it ends at 0.75.
        start = graphic->color.a;
        if (s.Has(detail::SlotFlag::Relative))
            end += start;
        return true;
    }
    void Apply(detail::TweenSlot&, float, float e) { graphic->color.a = TweenValue<float>::Lerp(start, end, e); }
};

} // namespace

namespace tween {

Tween FadeImage(Graphic& graphic, float alpha, float durationSeconds) {
    return graphic.GetNode().GetWorld().GetSystem<TweenEngine>().Start<FadeGraphicTween>(
        graphic.Life(), durationSeconds, &graphic, alpha);
}

} // namespace tween
} // namespace engine
