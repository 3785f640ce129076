#pragma once

#include "engine/tween/Tween.h"

#include <functional>

namespace engine {

/// A handle to a sequence: tweens laid out on one timeline and played as one tween. Build it in the frame it was
/// made, before it starts; each added tween then belongs to the sequence and no longer runs on its own. Looping
/// restarts from the first step with the start values the steps captured when they first began.
class Sequence final : public TweenSettings<Sequence> {
public:
    Sequence() = default;

    /// Adds `tween` at the current end of the sequence.
    Sequence& Append(const TweenHandle& tween);
    /// Adds `tween` at the time the last added tween starts, so that both run together.
    Sequence& Join(const TweenHandle& tween);
    /// Adds `tween` at `atSeconds` from the sequence's start, running alongside whatever is there.
    Sequence& Insert(float atSeconds, const TweenHandle& tween);
    /// Adds a pause at the current end.
    Sequence& AppendInterval(float seconds);
    /// Runs `callback` each time the timeline passes the current end.
    Sequence& AppendCallback(std::function<void()> callback);
    /// Runs `callback` each time the timeline passes `atSeconds`.
    Sequence& InsertCallback(float atSeconds, std::function<void()> callback);

private:
    friend class TweenEngine;
    Sequence(TweenEngine* engine, TweenId id) : TweenSettings<Sequence>(engine, id) {}
};

extern template class TweenSettings<Sequence>;

} // namespace engine
