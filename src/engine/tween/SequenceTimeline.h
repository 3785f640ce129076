#pragma once

// Module-private: the timeline of a sequence, shared by TweenEngine.cpp and SequenceTimeline.cpp.

#include "engine/tween/TweenEngine.h"
#include "engine/tween/TweenSlot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace engine::detail {

/// One tween on a sequence's timeline.
struct SequenceStep {
    std::uint32_t index;
    double start;
    /// Its delay plus all its loops.
    double span;
    /// The step's own time when the timeline last moved it; -1 before its first visit.
    double lastTime = -1.0;
    /// Its end has been passed going forward in the current loop (its completion ran).
    bool ended = false;
};

/// The payload of a sequence slot. Steps are never added once it has started, so references into `steps` hold
/// while a pass runs completions.
struct SequenceTimeline {
    std::vector<SequenceStep> steps;
    double duration = 0.0;
    /// Where the step added last starts, for Join.
    double lastStart = 0.0;
    /// Position on the timeline (within one loop) last visited; -1 before the first visit.
    double lastTime = -1.0;
    std::int64_t loop = 0;

    bool Startup(TweenEngine&, TweenSlot&) {
        // Steps play in timeline order (and rewind in reverse), whatever order they were added in.
        std::stable_sort(steps.begin(), steps.end(),
                         [](const SequenceStep& a, const SequenceStep& b) { return a.start < b.start; });
        return true;
    }
    void Apply(TweenSlot&, float, float) {}
};

/// A zero-length step whose completion is the callback.
struct CallbackStep {
    bool Startup(TweenEngine&, TweenSlot&) { return true; }
    void Apply(TweenSlot&, float, float) {}
};

inline SequenceTimeline& TimelineOf(TweenSlot& s) {
    return PayloadOf<SequenceTimeline>(s);
}

/// Seconds of one loop (a sequence: its timeline).
inline double LengthOfSlot(TweenSlot& s) {
    return s.Has(SlotFlag::IsSequence) ? TimelineOf(s).duration : static_cast<double>(s.duration);
}

/// A duration or delay as the engine keeps it: never negative, never infinite.
inline float SanitizeSeconds(float seconds) {
    if (!(seconds > 0.0f))
        return 0.0f; // Also NaN.
    return std::isfinite(seconds) ? seconds : std::numeric_limits<float>::max();
}

inline bool IsOdd(std::int64_t loop) {
    return (loop & 1) != 0;
}

} // namespace engine::detail
