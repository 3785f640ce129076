/*
 * Runs tweens from a chunked pool of slots: a slot is allocated, activated, moved by updates and
 * freed by a sweep after it has ended. The time a tween has run is its scaled or unscaled clock
 * minus beginClock, so delays and clock changes just shift beginClock. Ending a tween only marks
 * its slot, and tweens started during an update wait in pending_, which lets callbacks start, kill
 * or complete tweens while Advance walks active_. Values are read and written through the slot's
 * ops table, which differs by kind of tween.
 */
#include "engine/tween/TweenEngine.h"

#include "engine/scene/World.h"
#include "engine/tween/BlendGroups.h"
#include "engine/tween/SequenceTimeline.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

using detail::IsOdd;
using detail::kNoSlot;
using detail::kTimeEpsilon;
using detail::LengthOfSlot;
using detail::SanitizeSeconds;
using detail::SequenceStep;
using detail::SequenceTimeline;
using detail::SlotState;
using detail::TimelineOf;
using detail::TweenSlot;
using detail::TweenSlotCold;
namespace Flag = detail::SlotFlag;

namespace {

// An endless tween has loops -1 and so gets 1, the value a zero-duration endless tween holds. A
// yoyo of 3 loops also gives 1, one of 2 gives 0.
float EndProgress(const TweenSlot& s) {
    // A yoyo with an even number of loops ends where it began.
    return s.loopType == LoopType::Yoyo && s.loops > 0 && s.loops % 2 == 0 ? 0.0f : 1.0f;
}

} // namespace

TweenEngine::TweenEngine(World& world) : world_(world), blends_(std::make_unique<detail::BlendGroups>()) {}

// Starts from roots, because Free itself descends into the steps of a sequence.
TweenEngine::~TweenEngine() {
    // Payloads may hold captured objects; destroy them with the engine still whole.
    for (std::uint32_t i = 0; i < slotCount_; ++i)
        if (SlotAt(i).state != SlotState::Free && ColdAt(i).parent == kNoSlot)
            Free(i);
}

// Resets a reused slot but leaves its generation alone: Free advanced it when the slot was
// returned, which keeps old handles stale.
std::uint32_t TweenEngine::Allocate(float durationSeconds, std::shared_ptr<detail::Life> target) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        // A chunk is added when the count reaches a multiple of kChunkSize; the mask test needs
        // that size to be a power of two. Growth moves the chunk pointers, not the slots, so a
        // TweenSlot& held across a callback that starts tweens stays valid.
        if ((slotCount_ & (kChunkSize - 1)) == 0) {
            slots_.push_back(std::make_unique<TweenSlot[]>(kChunkSize));
            cold_.push_back(std::make_unique<TweenSlotCold[]>(kChunkSize));
            extra_.push_back(std::make_unique<detail::TweenSlotExtra[]>(kChunkSize));
        }
        index = slotCount_++;
    }
    TweenSlot& s = SlotAt(index);
    s.beginClock = 0.0;
    s.duration = SanitizeSeconds(durationSeconds);
    s.inverseDuration = s.duration > 0.0f ? 1.0f / s.duration : 0.0f;
    s.loops = 1;
    s.state = SlotState::Running;
    s.ease = kDefaultEase;
    s.loopType = LoopType::Restart;
    s.flags = 0;
    s.ops = nullptr;
    // Must be read before target is moved from below.
    s.target = target.get();
    TweenSlotCold& c = ColdAt(index);
    c.onComplete = nullptr;
    c.delay = 0.0f;
    c.targetOwner = std::move(target);
    c.parent = kNoSlot;
    return index;
}

// A fresh slot has no flags, so it starts on the scaled clock; SetUnscaled rebases it later.
// Pushing to pending_ during an update keeps active_ from reallocating under the loop in Advance.
Tween TweenEngine::Activate(std::uint32_t index) {
    SlotAt(index).beginClock = scaled_;
    (updating_ ? pending_ : active_).push_back(index);
    return Tween(this, {index, ColdAt(index).generation});
}

TweenSlot* TweenEngine::Find(TweenId id) {
    return const_cast<TweenSlot*>(static_cast<const TweenEngine*>(this)->Find(id));
}

// The generation alone is not enough: an ended tween keeps its generation until the sweep frees
// it, so the state is checked too.
const TweenSlot* TweenEngine::Find(TweenId id) const {
    if (id.index >= slotCount_ || ColdAt(id.index).generation != id.generation)
        return nullptr;
    const TweenSlot& s = SlotAt(id.index);
    return s.state == SlotState::Running || s.state == SlotState::Nested ? &s : nullptr;
}

bool TweenEngine::IsActive(TweenId id) const {
    return Find(id) != nullptr;
}

void TweenEngine::Kill(TweenId id) {
    if (Find(id))
        MarkKilled(id.index);
}

// Steps need no visit of their own, since marking a sequence marks what is nested in it.
void TweenEngine::KillAll() {
    for (const std::uint32_t index : active_)
        MarkKilled(index);
    for (const std::uint32_t index : pending_)
        MarkKilled(index);
}

// Ended tweens stay listed until the next sweep, hence the count by state rather than by list
// size.
int TweenEngine::ActiveCount() const {
    int n = 0;
    for (const auto* list : {&active_, &pending_})
        for (const std::uint32_t index : *list)
            n += SlotAt(index).state == SlotState::Running ? 1 : 0;
    return n;
}

// Jumps to the end whatever delay or time is left. The slot is not freed here; that waits for the
// sweep of an update.
void TweenEngine::Complete(TweenId id) {
    TweenSlot* found = Find(id);
    if (!found || found->state != SlotState::Running)
        return; // Steps of a sequence follow their sequence.
    const std::uint32_t index = id.index;
    TweenSlot& s = *found;
    if (LinkGone(index, s)) {
        MarkKilled(index);
        return;
    }
    // A tween still in its delay has no start values yet, so it must begin before the end is
    // written.
    if (!s.Has(Flag::Started) && !Begin(index, s))
        return;
    if (s.Has(Flag::IsSequence)) {
        SequenceTimeline& q = TimelineOf(s);
        if (s.loops > 0) {
            // The whole run in one step: a timeline of 2 seconds with 3 loops is moved to 6.
            AdvanceSequence(index, s, q.duration * s.loops);
        } else {
            // Without an end, complete at the end of the current loop.
            const double end = s.loopType == LoopType::Yoyo && IsOdd(q.loop) ? 0.0 : q.duration;
            // An odd yoyo loop plays backwards and so ends at 0, which lies before lastTime and
            // needs Backward.
            const bool ok = end >= q.lastTime ? Forward(index, q, end) : Backward(index, q, end);
            if (ok)
                q.lastTime = end;
        }
    } else {
        ApplyAt(s, EndProgress(s));
    }
    // Setters and step callbacks run above may have killed the tween; then its completion must not
    // run.
    if (s.state == SlotState::Running)
        Finish(index);
}

// Keeps the elapsed time across the switch. With the scaled clock at 10, beginClock 8 and the
// unscaled clock at 50, elapsed is 2 and beginClock becomes 48.
void TweenEngine::SetUnscaled(std::uint32_t index, bool unscaled) {
    TweenSlot& s = SlotAt(index);
    if (s.Has(Flag::Unscaled) == unscaled)
        return;
    const double elapsed = ClockOf(s) - s.beginClock;
    s.Set(Flag::Unscaled, unscaled);
    s.beginClock = ClockOf(s) - elapsed;
}

// Shifts by the difference, so a later call replaces the delay instead of adding to it: from
// beginClock 10, a delay of 0.5 gives 10.5, and then 0.2 gives 10.2.
void TweenEngine::SetDelay(std::uint32_t index, float seconds) {
    float& delay = ColdAt(index).delay;
    SlotAt(index).beginClock += static_cast<double>(seconds) - static_cast<double>(delay);
    delay = seconds;
}

// Both copies must name the same object: LinkGone reads just the raw pointer in the slot.
void TweenEngine::SetTarget(std::uint32_t index, const std::shared_ptr<detail::Life>& life) {
    ColdAt(index).targetOwner = life;
    SlotAt(index).target = life.get();
}

// An owner takes the tween off the plain path, so that each update passes LinkGone, where the
// owner is checked. The flag must be set before RefreshPlain reads it.
void TweenEngine::SetOwner(std::uint32_t index, const std::shared_ptr<detail::Life>& life) {
    ColdAt(index).owner = life;
    TweenSlot& s = SlotAt(index);
    s.Set(Flag::HasOwner, life != nullptr);
    RefreshPlain(s);
}

// A null target means no link, not a lost one. The flag spares tweens without an owner the visit
// to the cold data.
bool TweenEngine::LinkGone(std::uint32_t index, const TweenSlot& s) const {
    if (s.target && !detail::IsAlive(*s.target))
        return true;
    return s.Has(Flag::HasOwner) && !detail::IsAlive(*ColdAt(index).owner);
}

double TweenEngine::LengthOf(std::uint32_t index) {
    return LengthOfSlot(SlotAt(index));
}

void TweenEngine::LateFrameUpdate() {
    const Time& time = world_.GetTime();
    Advance(time.deltaTime, time.unscaledDeltaTime);
}

void TweenEngine::Advance(float scaledSeconds, float unscaledSeconds) {
    assert(!updating_ && "the tween engine cannot advance from inside its own update");
    if (updating_)
        return;
    // Negative times count as 0, so the clocks never run backwards.
    scaled_ += static_cast<double>(std::max(scaledSeconds, 0.0f));
    unscaled_ += static_cast<double>(std::max(unscaledSeconds, 0.0f));
    updating_ = true;
    // By index and up to the count at the start: completions may start tweens (they wait in pending_), and kills
    // only mark, so the list stays put during the loop.
    const double scaledClock = scaled_;
    const double unscaledClock = unscaled_;
    const std::uint32_t* const ids = active_.data();
    const std::size_t count = active_.size();
    for (std::size_t i = 0; i < count;) {
        const std::uint32_t index = ids[i];
        TweenSlot& s = SlotAt(index);
        // Ended by a callback earlier in this update; the sweep removes it.
        if (s.state != SlotState::Running) {
            ++i;
            continue;
        }
        // Runs of plain tweens of one kind go through the kind's own loop.
        if (s.Has(Flag::Plain)) {
            // The result is how many tweens from i on were dealt with. Zero leaves this one to the
            // general path below, which moves i by one, so the loop always progresses.
            if (const std::size_t n = s.ops->advancePlain(slots_, ids + i, count - i, scaledClock, unscaledClock)) {
                i += n;
                continue;
            }
        }
        ++i;
        if (LinkGone(index, s)) {
            MarkKilled(index);
            continue;
        }
        AdvanceSlow(index, s, (s.Has(Flag::Unscaled) ? unscaledClock : scaledClock) - s.beginClock);
    }
    updating_ = false;
    // Merged before the sweep, which looks through active_ alone: a tween both started and killed
    // in this update is then freed as well.
    if (!pending_.empty()) {
        active_.insert(active_.end(), pending_.begin(), pending_.end());
        pending_.clear();
    }
    if (needsSweep_)
        Sweep();
}

// The tolerance lets a tween begin when rounding leaves t a hair below 0; t is then raised to 0.
void TweenEngine::AdvanceSlow(std::uint32_t index, TweenSlot& s, double t) {
    if (t + kTimeEpsilon < 0.0)
        return; // Waiting out its delay.
    t = std::max(t, 0.0);
    if (!s.Has(Flag::Started) && !Begin(index, s))
        return;
    // Evaluate calls setters that may kill the tween, so reaching the end is not enough to finish
    // it.
    if (Evaluate(index, s, t) && s.state == SlotState::Running)
        Finish(index);
}

// Must run again after a change to the start flag, the loops or the owner. Loops, sequences, zero
// durations and owners need the checks of AdvanceSlow and LinkGone.
void TweenEngine::RefreshPlain(TweenSlot& s) {
    const bool plain =
        s.Has(Flag::Started) && s.loops == 1 && s.duration > 0.0f && !s.Has(Flag::IsSequence) && !s.Has(Flag::HasOwner);
    s.Set(Flag::Plain, plain);
}

// Passes both the raw and the eased progress, since a kind may apply the ease itself, as
// ShakeTween does for each swing.
void TweenEngine::ApplyAt(TweenSlot& s, float progress) {
    s.ops->apply(s, progress, EaseValue(s.ease, progress));
}

// Negative counts become -1, endless; 0 becomes 1.
void TweenEngine::SetLoops(std::uint32_t index, int loops, LoopType type) {
    TweenSlot& s = SlotAt(index);
    s.loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    s.loopType = type;
    RefreshPlain(s);
}

// Started is set before startup runs, so a getter that completes this same tween does not begin it
// twice. A failed startup kills the whole sequence around the tween.
bool TweenEngine::Begin(std::uint32_t index, TweenSlot& s) {
    s.Set(Flag::Started, true);
    RefreshPlain(s);
    if (!s.ops->startup(*this, s)) {
        MarkKilled(RootOf(index));
        return false;
    }
    // The startup may run a getter that kills the tween; false then keeps the caller from writing.
    return s.state == SlotState::Running || s.state == SlotState::Nested;
}

bool TweenEngine::Evaluate(std::uint32_t index, TweenSlot& s, double t) {
    if (s.Has(Flag::IsSequence))
        return AdvanceSequence(index, s, t);
    const double d = static_cast<double>(s.duration);
    // Avoids dividing by zero below. An endless tween reports no end and is written again in each
    // update.
    if (d <= 0.0) {
        ApplyAt(s, EndProgress(s));
        return s.loops > 0;
    }
    if (s.loops > 0 && t + kTimeEpsilon >= d * s.loops) {
        ApplyAt(s, EndProgress(s));
        return true;
    }
    // With d = 0.5 and t = 0.7, loop is 1 and p is 0.4; a yoyo turns that into 0.6. The clamp
    // catches rounding just outside 0..1.
    const double loop = std::floor(t / d);
    float p = std::clamp(static_cast<float>((t - loop * d) / d), 0.0f, 1.0f);
    if (s.loopType == LoopType::Yoyo && IsOdd(static_cast<std::int64_t>(loop)))
        p = 1.0f - p;
    ApplyAt(s, p);
    return false;
}

bool TweenEngine::Alive(std::uint32_t index) const {
    const SlotState state = SlotAt(index).state;
    return state == SlotState::Running || state == SlotState::Nested;
}

// During an update the sweep waits until the loop is over, so the slot and the callback's captures
// outlive the call.
void TweenEngine::Finish(std::uint32_t index) {
    MarkTree(index, SlotState::Completed);
    // Completed before the callback runs, so that the callback may kill or complete it again harmlessly.
    if (auto& callback = ColdAt(index).onComplete)
        callback();
}

void TweenEngine::MarkKilled(std::uint32_t index) {
    if (Alive(index))
        MarkTree(index, SlotState::Killed);
}

// Parts that have already ended keep their state, so a step completed earlier is not turned into a
// killed one.
void TweenEngine::MarkTree(std::uint32_t index, SlotState state) {
    TweenSlot& s = SlotAt(index);
    if (s.state != SlotState::Running && s.state != SlotState::Nested)
        return;
    s.state = state;
    needsSweep_ = true;
    if (s.Has(Flag::IsSequence))
        for (const SequenceStep& st : TimelineOf(s).steps)
            MarkTree(st.index, state);
}

std::uint32_t TweenEngine::RootOf(std::uint32_t index) const {
    while (ColdAt(index).parent != kNoSlot)
        index = ColdAt(index).parent;
    return index;
}

void TweenEngine::Sweep() {
    // Cleared first, so a mark set while payloads are destroyed below is kept for the next sweep.
    needsSweep_ = false;
    std::erase_if(active_, [this](std::uint32_t index) {
        const SlotState state = SlotAt(index).state;
        if (state == SlotState::Running)
            return false;
        // Steps of a sequence are freed with it, never alone: the sequence still names their slots.
        if ((state == SlotState::Completed || state == SlotState::Killed) && ColdAt(index).parent == kNoSlot)
            Free(index);
        // A tween that became a step also leaves the list, unfreed. A step freed with its sequence
        // earlier in this sweep arrives here as Free and is not freed twice.
        return true;
    });
}

// Steps go first, while the timeline that lists them can still be read; release then destroys the
// payload through ops, which must still be set.
void TweenEngine::Free(std::uint32_t index) {
    TweenSlot& s = SlotAt(index);
    if (s.state == SlotState::Free)
        return;
    if (s.Has(Flag::IsSequence))
        for (const SequenceStep& st : TimelineOf(s).steps)
            Free(st.index);
    s.ops->release(*this, s);
    s.ops = nullptr;
    s.state = SlotState::Free;
    s.target = nullptr;
    TweenSlotCold& c = ColdAt(index);
    c.onComplete = nullptr;
    c.delay = 0.0f;
    c.targetOwner.reset();
    c.owner.reset();
    c.parent = kNoSlot;
    if (++c.generation == 0)
        c.generation = 1; // 0 never names a tween, so that an empty id matches nothing.
    free_.push_back(index);
}

} // namespace engine
