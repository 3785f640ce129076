#pragma once

#include "engine/scene/WorldSystem.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSlot.h"
#include "engine/tween/TweenValue.h"
#include "engine/tween/ValueTween.h"

#include <concepts>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace engine {

class World;

namespace detail {
class BlendGroups;
struct SequenceTimeline;
} // namespace detail

// The tween engine: values moved from their current state to an end value over time, with an easing curve.
//
//   auto& tweens = world.GetSystem<TweenEngine>();           // one per world, made on first use
//   Tween t = tweens.To([&] { return offset; }, [&](Vector3 v) { offset = v; }, Vector3::Zero(), 0.5f)
//                 .SetEase(Ease::OutQuad).SetDelay(0.2f).SetLoops(2, LoopType::Yoyo)
//                 .SetTarget(*this)                           // stops by itself once this component is destroyed
//                 .OnComplete([this] { Done(); });
//   tweens.To(scratch, 0, 1.0f).OnComplete(...);              // a one-second wait (a field moved from 0 to 0)
//   tween::Move(node, target, 1.0f);                          // node shortcuts: see TweenShortcuts.h
//   Sequence s = tweens.NewSequence().Append(a).Append(b).SetLoops(-1);
//   t.Kill();  tweens.KillAll();                              // stop where they stand; no completions run
//
// Timing. The engine advances in frame step 5 by the frame's clamped time, scaled by the time scale unless a tween
// asks for unscaled time; at time scale 0 scaled tweens stand still. A tween started before step 5 advances in the
// same frame; one started during step 5 (from a completion) first advances in the next frame. Start values are read
// when the delay is over. A duration of 0 or less writes the end value as soon as the delay is over and completes in
// that update. Loops derive from the total elapsed time, so overshoot carries into the next loop; Yoyo plays odd loops
// backwards; a tween looping without end never completes. Zero-duration tweens that loop without end hold the end.
//
// Completions run inside the engine's update on the main thread, in the order the tweens were started. A completion
// may start tweens, kill any tween (itself included) or kill all; the tween counts as completed before its completion
// runs, so a second complete or kill does nothing.
//
// Targets. Node shortcuts link a tween to the node or component they write; TweenSettings::SetTarget links any tween.
// SetOwner adds a second link, to the component whose fields or callbacks the tween uses (a collector moving an item
// with a completion that calls back into the collector). Links are checked before every write: once either object is
// destroyed (from the moment destruction is requested) the tween stops without completing and never writes again.
// A sequence stops as a whole when one of its steps loses a link.
//
// Handles. Tween and Sequence are weak handles (slot index + generation) and may be kept after the tween has ended.
//
// Memory. Tweens live in pooled slots; once tweens run, updates allocate nothing. Starting a tween allocates only
// when the pool grows, for a path's or shake's points, when a getter and setter capture more than about 100 bytes
// together, or when a completion's captures exceed what std::function holds inline.
class TweenEngine final : public WorldSystem {
public:
    explicit TweenEngine(World& world);
    ~TweenEngine() override;
    TweenEngine(const TweenEngine&) = delete;
    TweenEngine& operator=(const TweenEngine&) = delete;

    template <class Getter>
    using ValueOf = std::decay_t<std::invoke_result_t<Getter&>>;

    /// Tweens the value that `getter` reads (once, when the tween begins) to `end`, writing it through `setter`.
    /// Values: int, float, Vector2, Vector3, Vector4, Quaternion (shortest arc) and Color.
    template <class Getter, class Setter>
    requires Tweenable<ValueOf<Getter>> && std::invocable<Setter&, ValueOf<Getter>>
        Tween To(Getter getter, Setter setter, std::type_identity_t<ValueOf<Getter>> end, float durationSeconds) {
        using T = ValueOf<Getter>;
        return Start<detail::ValueTween<T, Getter, Setter>>(nullptr, durationSeconds, std::move(getter),
                                                            std::move(setter), end);
    }

    /// Tweens a field in place. Link the tween to the field's owner (SetTarget) when the owner may die first.
    template <Tweenable T>
    Tween To(T& field, std::type_identity_t<T> end, float durationSeconds) {
        T* p = &field;
        return To([p] { return *p; }, [p](T v) { *p = v; }, end, durationSeconds);
    }

    /// An empty sequence; see Sequence.
    Sequence NewSequence();

    /// Starts a tween of a custom kind (see TweenSlot.h for what a kind provides), linked to `target` when given.
    template <class Kind, class... Args>
    Tween Start(std::shared_ptr<detail::Life> target, float durationSeconds, Args&&... args) {
        const std::uint32_t index = Allocate(durationSeconds, std::move(target));
        detail::TweenSlot& s = SlotAt(index);
        detail::EmplacePayload<Kind>(s, ExtraAt(index), std::forward<Args>(args)...);
        s.ops = detail::OpsFor<Kind>();
        return Activate(index);
    }

    /// Stops `tween` where it stands, without its completion (the same as `tween.Kill()`).
    void Kill(const TweenHandle& tween) { tween.Kill(); }
    /// Kills every tween and sequence without completing them; none of their completions runs.
    void KillAll();
    /// Tweens and sequences that run on their own (not counting the steps inside sequences).
    int ActiveCount() const;

    /// Advances every tween by the given times; the frame loop calls it with the frame's times.
    void Advance(float scaledSeconds, float unscaledSeconds);
    /// Frame step 5.
    void LateFrameUpdate() override;

    World& GetWorld() const { return world_; }
    /// Shared state of the blendable moves.
    detail::BlendGroups& Blends() { return *blends_; }

private:
    friend class TweenHandle;
    template <class>
    friend class TweenSettings;
    friend class Sequence;

    static constexpr std::uint32_t kChunkBits = detail::kChunkBits;
    static constexpr std::uint32_t kChunkSize = detail::kChunkSize;

    detail::TweenSlot& SlotAt(std::uint32_t index) { return detail::SlotIn(slots_, index); }
    const detail::TweenSlot& SlotAt(std::uint32_t index) const { return detail::SlotIn(slots_, index); }
    detail::TweenSlotCold& ColdAt(std::uint32_t index) { return cold_[index >> kChunkBits][index & (kChunkSize - 1)]; }
    const detail::TweenSlotCold& ColdAt(std::uint32_t index) const {
        return cold_[index >> kChunkBits][index & (kChunkSize - 1)];
    }
    detail::TweenSlotExtra& ExtraAt(std::uint32_t index) {
        return extra_[index >> kChunkBits][index & (kChunkSize - 1)];
    }

    std::uint32_t Allocate(float durationSeconds, std::shared_ptr<detail::Life> target);
    Tween Activate(std::uint32_t index);
    /// The slot of an active tween named by `id`, else nullptr.
    detail::TweenSlot* Find(TweenId id);
    const detail::TweenSlot* Find(TweenId id) const;

    void Kill(TweenId id);
    void Complete(TweenId id);
    bool IsActive(TweenId id) const;
    void SetUnscaled(std::uint32_t index, bool unscaled);
    void SetDelay(std::uint32_t index, float seconds);
    void SetLoops(std::uint32_t index, int loops, LoopType type);
    float DelayOf(std::uint32_t index) const { return ColdAt(index).delay; }
    void SetTarget(std::uint32_t index, const std::shared_ptr<detail::Life>& life);
    void SetOwner(std::uint32_t index, const std::shared_ptr<detail::Life>& life);
    /// The tween's target or owner has been destroyed.
    bool LinkGone(std::uint32_t index, const detail::TweenSlot& s) const;

    // Sequences.
    void AddToSequence(TweenId sequence, double at, TweenId child, bool join);
    void AddCallbackToSequence(TweenId sequence, double at, std::function<void()> callback);
    void AddIntervalToSequence(TweenId sequence, float seconds);

    // Update.
    double ClockOf(const detail::TweenSlot& s) const { return s.Has(detail::SlotFlag::Unscaled) ? unscaled_ : scaled_; }
    /// Everything but the shortest path: delay, start, loops, the end.
    void AdvanceSlow(std::uint32_t index, detail::TweenSlot& s, double t);
    void RefreshPlain(detail::TweenSlot& s);
    /// Writes the tween's value at `progress` through its kind.
    static void ApplyAt(detail::TweenSlot& s, float progress);
    /// Captures the start values; false when the tween could not start (its target is gone).
    bool Begin(std::uint32_t index, detail::TweenSlot& s);
    /// Moves a tween to `t` seconds past its delay; true when it has reached its end.
    bool Evaluate(std::uint32_t index, detail::TweenSlot& s, double t);
    bool AdvanceSequence(std::uint32_t index, detail::TweenSlot& s, double t);
    /// Moves the steps of sequence `index` forward (in order) or backward (in reverse order) to timeline position
    /// `at`. False when the sequence was stopped on the way.
    bool Forward(std::uint32_t index, detail::SequenceTimeline& q, double at);
    bool Backward(std::uint32_t index, detail::SequenceTimeline& q, double at);
    /// Whether a step of the sequence (or of a sequence nested in it) has lost its target.
    bool StepTargetGone(detail::SequenceTimeline& q);
    /// Back to the start of the timeline, for the next loop of a restarting sequence.
    bool Rewind(std::uint32_t index, detail::SequenceTimeline& q);
    /// Moves one step of a sequence to its own time `stepTime`.
    void MoveStep(std::uint32_t index, double stepTime);
    /// Running on its own or inside a running sequence.
    bool Alive(std::uint32_t index) const;
    /// Marks the tween completed, then runs its completion.
    void Finish(std::uint32_t index);
    /// Marks a tween and everything nested in it killed.
    void MarkKilled(std::uint32_t index);
    void MarkTree(std::uint32_t index, detail::SlotState state);
    /// The sequence at the top of `index`'s nesting (itself when not nested).
    std::uint32_t RootOf(std::uint32_t index) const;
    /// Seconds of one loop (a sequence: its timeline).
    double LengthOf(std::uint32_t index);
    void Sweep();
    void Free(std::uint32_t index);

    World& world_;
    detail::SlotChunks slots_;
    std::vector<std::unique_ptr<detail::TweenSlotCold[]>> cold_;
    std::vector<std::unique_ptr<detail::TweenSlotExtra[]>> extra_;
    std::uint32_t slotCount_ = 0;
    std::vector<std::uint32_t> free_;
    /// Tweens that run on their own, in the order they were started.
    std::vector<std::uint32_t> active_;
    /// Started during an update; they join `active_` after it.
    std::vector<std::uint32_t> pending_;
    double scaled_ = 0.0;
    double unscaled_ = 0.0;
    bool updating_ = false;
    /// Some tween left the running state since the last sweep.
    bool needsSweep_ = false;
    std::unique_ptr<detail::BlendGroups> blends_;
};

} // namespace engine
