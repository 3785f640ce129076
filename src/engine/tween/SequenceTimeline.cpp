// The timeline of a sequence: its steps added before it starts, then moved forward, backward and through loops.

#include "engine/tween/SequenceTimeline.h"

#include "engine/tween/TweenEngine.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>

namespace engine {

using detail::IsOdd;
using detail::kTimeEpsilon;
using detail::LengthOfSlot;
using detail::SanitizeSeconds;
using detail::SequenceStep;
using detail::SequenceTimeline;
using detail::SlotState;
using detail::TimelineOf;
using detail::TweenSlot;
namespace Flag = detail::SlotFlag;

namespace {

/// Most loop ends a sequence walks through in one update; beyond that whole loops are skipped.
constexpr std::int64_t kMaxLoopsPerUpdate = 64;

} // namespace

// The slot's own duration stays 0; LengthOfSlot takes a sequence's length from its timeline, which
// grows as steps are added. Linear replaces the tween default because this ease bends the whole
// timeline on top of the steps' own eases.
Sequence TweenEngine::NewSequence() {
    const std::uint32_t index = Allocate(0.0f, nullptr);
    TweenSlot& s = SlotAt(index);
    detail::EmplacePayload<SequenceTimeline>(s, ExtraAt(index));
    s.ops = detail::OpsFor<SequenceTimeline>();
    s.Set(Flag::IsSequence, true);
    s.ease = Ease::Linear;
    return Sequence(this, Activate(index).Id());
}

void TweenEngine::AddToSequence(TweenId sequence, double at, TweenId child, bool join) {
    TweenSlot* q = Find(sequence);
    TweenSlot* c = Find(child);
    // Both must be running on their own and not started. A nested tween therefore cannot be added
    // twice, and two sequences cannot contain each other: once one is nested, it accepts no more
    // steps.
    const bool ok = q && c && q->Has(Flag::IsSequence) && q->state == SlotState::Running && !q->Has(Flag::Started) &&
                    c->state == SlotState::Running && !c->Has(Flag::Started) && sequence.index != child.index;
    assert(ok && "add only fresh tweens to a sequence that has not started and runs on its own");
    if (!ok)
        return;
    SequenceTimeline& tl = TimelineOf(*q);
    if (c->loops < 0)
        SetLoops(child.index, 1, c->loopType); // A step cannot loop without end: the sequence would never pass it.
    // Computed once, which is why delay and loops must be set beforehand: a delay of 0.5 with two
    // loops of 1 second spans 2.5.
    const double span = static_cast<double>(ColdAt(child.index).delay) + LengthOfSlot(*c) * c->loops;
    const double start = join ? tl.lastStart : (at < 0.0 ? tl.duration : at);
    c->state = SlotState::Nested;
    ColdAt(child.index).parent = sequence.index;
    needsSweep_ = true; // Takes it off the running list.
    tl.steps.push_back({child.index, start, span});
    // Insert sets this too, so a following Join lines up with the inserted tween. Callbacks and
    // intervals leave it alone.
    tl.lastStart = start;
    tl.duration = std::max(tl.duration, start + span);
}

void TweenEngine::AddCallbackToSequence(TweenId sequence, double at, std::function<void()> callback) {
    TweenSlot* q = Find(sequence);
    const bool ok = q && q->Has(Flag::IsSequence) && q->state == SlotState::Running && !q->Has(Flag::Started);
    assert(ok && "add callbacks only to a sequence that has not started and runs on its own");
    if (!ok)
        return;
    const std::uint32_t index = Allocate(0.0f, nullptr);
    TweenSlot& s = SlotAt(index);
    detail::EmplacePayload<detail::CallbackStep>(s, ExtraAt(index));
    s.ops = detail::OpsFor<detail::CallbackStep>();
    s.state = SlotState::Nested;
    ColdAt(index).onComplete = std::move(callback);
    ColdAt(index).parent = sequence.index;
    // Allocate may have grown the pool, but slots never move.
    SequenceTimeline& tl = TimelineOf(*q);
    // A callback placed beyond the end lengthens the timeline: one at 3 in a 2 second sequence
    // makes it 3 seconds long.
    const double start = at < 0.0 ? tl.duration : at;
    tl.steps.push_back({index, start, 0.0});
    tl.duration = std::max(tl.duration, start);
}

void TweenEngine::AddIntervalToSequence(TweenId sequence, float seconds) {
    TweenSlot* q = Find(sequence);
    const bool ok = q && q->Has(Flag::IsSequence) && q->state == SlotState::Running && !q->Has(Flag::Started);
    assert(ok && "add intervals only to a sequence that has not started and runs on its own");
    // No step is stored; the longer duration alone moves the next append back, or holds the end
    // before a loop.
    if (ok)
        TimelineOf(*q).duration += static_cast<double>(SanitizeSeconds(seconds));
}

// Takes the time t over all loops, finds the loop and the place in it, and plays every boundary in
// between, up to the cap. Returns true when the last loop is done, and false while running or when
// a callback or a lost target ended the sequence.
bool TweenEngine::AdvanceSequence(std::uint32_t index, TweenSlot& s, double t) {
    SequenceTimeline& q = TimelineOf(s);
    if (StepTargetGone(q)) {
        MarkKilled(RootOf(index));
        return false;
    }
    const double d = q.duration;
    if (d <= 0.0) {
        Forward(index, q, 0.0);
        q.lastTime = 0.0;
        return s.loops > 0;
    }
    // At the exact end floor would open one loop too many: with d = 2, three loops and t = 6 it
    // gives loop 3 at 0, where loop 2 at 2 is wanted. Endless sequences have negative loops and
    // never finish.
    const bool finished = s.loops > 0 && t + kTimeEpsilon >= d * s.loops;
    std::int64_t loop;
    double local;
    if (finished) {
        loop = s.loops - 1;
        local = d;
    } else {
        loop = static_cast<std::int64_t>(std::floor(t / d));
        local = std::min(t - static_cast<double>(loop) * d, d);
    }
    const bool yoyo = s.loopType == LoopType::Yoyo;
    // Mirrors before easing, so the way back retraces the same eased positions. With d = 2, 0.5
    // into an odd yoyo loop is 1.5, which InQuad turns into 1.125.
    auto mapped = [&](std::int64_t l, double within) {
        double at = yoyo && IsOdd(l) ? d - within : within;
        if (s.ease != Ease::Linear)
            at = static_cast<double>(EaseValue(s.ease, static_cast<float>(at / d))) * d;
        return at;
    };
    auto moveTo = [&](double at) {
        const bool ok = at >= q.lastTime ? Forward(index, q, at) : Backward(index, q, at);
        q.lastTime = at;
        return ok && Alive(index);
    };
    if (loop < q.loop)
        q.loop = loop; // Moved back (a nested sequence being rewound).
    // From loop 0 to loop 100, q.loop jumps to 99, so completions still due in loops 0 to 98 do
    // not run.
    if (loop - q.loop > kMaxLoopsPerUpdate)
        q.loop = loop - 1; // A huge step over many short loops: only the last boundary is played out.
    // Each loop is played to its end first, so that completions near it run. Restart then rewinds;
    // yoyo needs no rewind, since the next loop begins where this one ended.
    while (q.loop < loop) {
        if (!moveTo(mapped(q.loop, d)))
            return false;
        ++q.loop;
        if (!yoyo && !Rewind(index, q))
            return false;
    }
    if (!moveTo(mapped(loop, local)))
        return false;
    return finished;
}

bool TweenEngine::StepTargetGone(SequenceTimeline& q) {
    // A sequence animates its steps' targets as one: it stops as soon as any of them is gone, reached or not.
    for (const SequenceStep& st : q.steps) {
        TweenSlot& step = SlotAt(st.index);
        if (LinkGone(st.index, step))
            return true;
        if (step.Has(Flag::IsSequence) && StepTargetGone(TimelineOf(step)))
            return true;
    }
    return false;
}

// Moves each step reached by `at` and runs completions newly passed. Returns false as soon as the
// sequence is no longer alive, since a step or callback may kill it.
bool TweenEngine::Forward(std::uint32_t index, SequenceTimeline& q, double at) {
    for (std::size_t i = 0; i < q.steps.size(); ++i) {
        SequenceStep& st = q.steps[i];
        if (at + kTimeEpsilon < st.start)
            continue;
        double ct = std::max(at - st.start, 0.0);
        // Snapping to the exact span absorbs rounding, so the plain comparisons below can detect
        // the end.
        if (ct + kTimeEpsilon >= st.span)
            ct = st.span;
        // Skips a step that has not moved, unless its end is still to be reported: after a rewind
        // a callback step has ct, lastTime and span all 0 but ended false, and must run again.
        if (ct == st.lastTime && (st.ended || ct < st.span))
            continue;
        if (SlotAt(st.index).state != SlotState::Nested)
            continue; // Killed on its own.
        MoveStep(st.index, ct);
        if (!Alive(index))
            return false;
        st.lastTime = ct;
        if (ct >= st.span && !st.ended) {
            st.ended = true;
            if (auto& callback = ColdAt(st.index).onComplete) {
                callback();
                if (!Alive(index))
                    return false;
            }
        }
    }
    return true;
}

// Goes through the steps in reverse, so where several write the same value the earliest one has
// the last word. No completions run on the way back.
bool TweenEngine::Backward(std::uint32_t index, SequenceTimeline& q, double at) {
    for (std::size_t i = q.steps.size(); i-- > 0;) {
        SequenceStep& st = q.steps[i];
        if (st.lastTime < 0.0)
            continue; // Never reached: nothing to undo.
        // Lets the completion run again when the timeline next passes the end going forward.
        if (at < st.start + st.span)
            st.ended = false;
        const double ct = std::clamp(at - st.start, 0.0, st.span);
        if (ct == st.lastTime || SlotAt(st.index).state != SlotState::Nested)
            continue;
        MoveStep(st.index, ct);
        if (!Alive(index))
            return false;
        st.lastTime = ct;
    }
    return true;
}

bool TweenEngine::Rewind(std::uint32_t index, SequenceTimeline& q) {
    if (!Backward(index, q, 0.0))
        return false;
    // Backward keeps ended on a zero-length step at time 0, because 0 is not before its end;
    // without this a callback there would run in the first loop only.
    for (SequenceStep& st : q.steps)
        st.ended = false;
    q.lastTime = 0.0;
    return true;
}

// stepTime still includes the step's delay. The step begins on the first visit after that delay,
// and nothing is evaluated if Begin fails.
void TweenEngine::MoveStep(std::uint32_t index, double stepTime) {
    TweenSlot& s = SlotAt(index);
    if (LinkGone(index, s)) {
        MarkKilled(RootOf(index));
        return;
    }
    const double t = stepTime - static_cast<double>(ColdAt(index).delay);
    if (t + kTimeEpsilon < 0.0)
        return;
    if (!s.Has(Flag::Started) && !Begin(index, s))
        return;
    // Up to kTimeEpsilon short of the delay's end counts as over, which can leave t slightly
    // negative.
    Evaluate(index, s, std::max(t, 0.0));
}

} // namespace engine
