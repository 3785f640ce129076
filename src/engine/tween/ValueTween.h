#pragma once

#include "engine/tween/Ease.h"
#include "engine/tween/TweenSlot.h"
#include "engine/tween/TweenValue.h"

#include <utility>

namespace engine {

class TweenEngine;

namespace detail {

/// The kind behind TweenEngine::To: a value read once through `getter` when the tween begins and written through
/// `setter` on every update. The fields each update reads come first, so that a float tween's update stays within
/// one cache line of its slot.
template <class T, class Getter, class Setter>
struct ValueTween {
    T start{};
    T end;
    Setter setter;
    Getter getter;

    ValueTween(Getter g, Setter s, T endValue) : end(endValue), setter(std::move(s)), getter(std::move(g)) {}

    bool Startup(TweenEngine&, TweenSlot& slot) {
        start = getter();
        if (slot.Has(SlotFlag::Relative))
            end = TweenValue<T>::Add(start, end);
        return true;
    }

    void Apply(TweenSlot& slot, float, float eased) {
        T v = TweenValue<T>::Lerp(start, end, eased);
        if (slot.Has(SlotFlag::Snapping))
            v = TweenValue<T>::Snap(v);
        setter(v);
    }
};

} // namespace detail
} // namespace engine
