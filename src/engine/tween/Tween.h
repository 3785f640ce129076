#pragma once

#include "engine/scene/Handle.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenSlot.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

class TweenEngine;
class Sequence;

/// Names one tween of one engine; the generation tells a reused slot apart.
struct TweenId {
    std::uint32_t index = detail::kNoSlot;
    std::uint32_t generation = 0;
    bool operator==(const TweenId&) const = default;
};

/// A weak reference to a tween or sequence. Safe to keep after the tween finished and its slot was reused: it then
/// reads as inactive and every operation on it does nothing. Valid only with the world whose engine made it.
class TweenHandle {
public:
    TweenHandle() = default;

    /// Running, waiting out its delay, or part of a running sequence.
    bool IsActive() const;
    /// Stops the tween where it stands, without its completion. Nothing happens when it is no longer active.
    void Kill() const;
    /// Jumps to the end value and runs the completion (only for a tween that runs on its own, not in a sequence).
    void Complete() const;
    /// True when the handle names a tween, active or not (an empty handle is false).
    bool Empty() const { return engine_ == nullptr; }
    TweenId Id() const { return id_; }
    bool operator==(const TweenHandle& o) const { return engine_ == o.engine_ && id_ == o.id_; }

protected:
    friend class TweenEngine;
    friend class Sequence;
    TweenHandle(TweenEngine* engine, TweenId id) : engine_(engine), id_(id) {}
    /// The tween's slot while it is active, else nullptr.
    detail::TweenSlot* LiveSlot() const;
    detail::TweenSlotCold* LiveCold() const;

    TweenEngine* engine_ = nullptr;
    TweenId id_;
};

/// The settings every tween and sequence shares; each returns the handle for chaining. Settings that shape the timing
/// of a tween inside a sequence (delay, duration, loops) must be made before it is added to the sequence.
template <class Self>
class TweenSettings : public TweenHandle {
public:
    /// Default: OutQuad for tweens, Linear for sequences.
    Self& SetEase(Ease ease);
    /// Seconds before the tween starts; its start value is read when the delay is over.
    Self& SetDelay(float seconds);
    /// `loops` plays in all (1 = once, -1 = without end, which never completes).
    Self& SetLoops(int loops, LoopType type = LoopType::Restart);
    /// Runs once the tween has written its end value; not after a kill. May start, kill or kill all tweens.
    Self& OnComplete(std::function<void()> callback);
    /// Advances by unscaled frame time, so that it keeps running while the time scale is 0.
    Self& SetUnscaledTime(bool unscaled = true);
    /// The end value becomes an offset added to the start value (rotations: turned on from the start).
    Self& SetRelative(bool relative = true);
    /// Rounds written values to whole numbers.
    Self& SetSnapping(bool snapping = true);
    /// Links the tween to an object: once that object is destroyed the tween stops by itself, without completing.
    Self& SetTarget(const Object& target) { return SetTargetLife(target.Life()); }
    template <class T>
    Self& SetTarget(const Handle<T>& target) {
        return SetTargetLife(target.RawLife());
    }
    /// Also stops the tween, without completing, once `owner` is destroyed: link a tween to the component whose
    /// fields or completion it uses when that is not the object it writes (node shortcuts keep their node link).
    Self& SetOwner(const Object& owner) { return SetOwnerLife(owner.Life()); }
    template <class T>
    Self& SetOwner(const Handle<T>& owner) {
        return SetOwnerLife(owner.RawLife());
    }

    float Delay() const;
    float Duration() const;
    int Loops() const;
    Ease GetEase() const;

protected:
    using TweenHandle::TweenHandle;
    Self& SetTargetLife(const std::shared_ptr<detail::Life>& life);
    Self& SetOwnerLife(const std::shared_ptr<detail::Life>& life);
    Self& self() { return static_cast<Self&>(*this); }
};

/// A handle to one tween (see TweenEngine).
class Tween final : public TweenSettings<Tween> {
public:
    Tween() = default;

private:
    friend class TweenEngine;
    Tween(TweenEngine* engine, TweenId id) : TweenSettings<Tween>(engine, id) {}
};

extern template class TweenSettings<Tween>;

} // namespace engine
