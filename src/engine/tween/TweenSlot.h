#pragma once

#include "engine/scene/Object.h"
#include "engine/tween/Ease.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class TweenEngine;

/// How a looping tween starts its next loop: from the start again, or back the way it came.
enum class LoopType : std::uint8_t { Restart, Yoyo };

namespace detail {

struct TweenSlot;

/// Slots live in fixed chunks, so that a slot never moves while a callback starts more tweens.
inline constexpr std::uint32_t kChunkBits = 8;
inline constexpr std::uint32_t kChunkSize = 1u << kChunkBits;
using SlotChunks = std::vector<std::unique_ptr<TweenSlot[]>>;

/// What one kind of tween does; shared by every tween of that kind.
struct TweenOps {
    /// Captures the start values when the tween begins (after its delay). False when the target is gone.
    bool (*startup)(TweenEngine& engine, TweenSlot& slot);
    /// Writes the value at `progress`, the position in the current loop (0 at its start, 1 at its end), of which
    /// `eased` is the slot's easing curve. Both are exactly 0 or 1 at the ends.
    void (*apply)(TweenSlot& slot, float progress, float eased);
    /// Destroys the payload when the slot is freed.
    void (*release)(TweenEngine& engine, TweenSlot& slot);
    /// Updates the run of tweens named by `ids` that are of this kind, running, plain, alive and under way, up to
    /// the first that is not; returns how many it updated. One call per run keeps the per-tween cost free of
    /// indirect calls.
    std::size_t (*advancePlain)(const SlotChunks& chunks, const std::uint32_t* ids, std::size_t count,
                                double scaledClock, double unscaledClock);
};

enum class SlotState : std::uint8_t {
    Free,
    /// Started and advancing on its own (waiting out its delay counts).
    Running,
    /// Owned and advanced by a sequence.
    Nested,
    Completed,
    Killed,
};

namespace SlotFlag {
inline constexpr std::uint8_t Started = 1;
inline constexpr std::uint8_t Unscaled = 2;
inline constexpr std::uint8_t Relative = 4;
inline constexpr std::uint8_t Snapping = 8;
inline constexpr std::uint8_t IsSequence = 16;
/// Started, one loop, a positive duration, not a sequence, no owner: the update can take its shortest path.
inline constexpr std::uint8_t Plain = 32;
/// Linked to an owner as well (TweenSlotCold::owner).
inline constexpr std::uint8_t HasOwner = 64;
} // namespace SlotFlag

inline constexpr std::uint32_t kNoSlot = 0xffffffffu;

/// Frame times are floats summed into double clocks; a tween this close to its end counts as ended, so that a wait
/// of n frames' worth of time ends on the n-th frame and not one later.
inline constexpr double kTimeEpsilon = 1e-5;

/// The part of a tween that every update reads: one cache line, ending in a small payload. A float tween through a
/// getter and setter fits whole, so that updating it reads nothing else; larger payloads live in the slot's
/// TweenSlotExtra block and the line holds a pointer to them.
struct alignas(64) TweenSlot {
    static constexpr std::size_t kPayloadBytes = 24;

    /// Engine clock (scaled or unscaled, by the Unscaled flag) at which the delay ends.
    double beginClock = 0.0;
    float duration = 0.0f;
    /// 1 / duration, or 0 for a zero duration.
    float inverseDuration = 0.0f;
    /// 1 = once; -1 = without end.
    std::int32_t loops = 1;
    SlotState state = SlotState::Free;
    Ease ease = kDefaultEase;
    LoopType loopType = LoopType::Restart;
    std::uint8_t flags = 0;
    const TweenOps* ops = nullptr;
    /// Lifetime of the object the tween writes through; nullptr when it has none. Checked before every write.
    const Life* target = nullptr;
    alignas(8) unsigned char payload[kPayloadBytes];

    bool Has(std::uint8_t flag) const { return (flags & flag) != 0; }
    void Set(std::uint8_t flag, bool on) {
        flags = on ? static_cast<std::uint8_t>(flags | flag) : static_cast<std::uint8_t>(flags & ~flag);
    }
};
static_assert(sizeof(TweenSlot) == 64);

/// Room for the payload of a kind too large for its slot's line, one block per slot.
struct alignas(16) TweenSlotExtra {
    static constexpr std::size_t kBytes = 112;
    unsigned char bytes[kBytes];
};

inline TweenSlot& SlotIn(const SlotChunks& chunks, std::uint32_t index) {
    return chunks[index >> kChunkBits][index & (kChunkSize - 1)];
}

/// The part of a tween that only starting, finishing and the handles touch.
struct TweenSlotCold {
    std::function<void()> onComplete;
    float delay = 0.0f;
    /// Keeps `TweenSlot::target` readable after the object is freed.
    std::shared_ptr<Life> targetOwner;
    /// The object whose callbacks or fields the tween uses, when it is not the target (see SetOwner).
    std::shared_ptr<Life> owner;
    std::uint32_t generation = 1;
    /// The sequence that owns this tween, or kNoSlot.
    std::uint32_t parent = kNoSlot;
};

inline bool IsAlive(const Life& life) {
    return life.object != nullptr && !life.destroyed;
}

template <class Kind>
inline constexpr bool kStoredInline = sizeof(Kind) <= TweenSlot::kPayloadBytes && alignof(Kind) <= 8;
template <class Kind>
inline constexpr bool kStoredInExtra =
    !kStoredInline<Kind> && sizeof(Kind) <= TweenSlotExtra::kBytes && alignof(Kind) <= alignof(TweenSlotExtra);

/// Inline payloads live in the slot's line; others are reached through a pointer kept there, to the slot's extra
/// block or, for the rare kind too large even for that, to the heap.
template <class Kind>
Kind& PayloadOf(TweenSlot& slot) {
    if constexpr (kStoredInline<Kind>)
        return *std::launder(reinterpret_cast<Kind*>(slot.payload));
    else
        return **std::launder(reinterpret_cast<Kind**>(slot.payload));
}

template <class Kind, class... Args>
void EmplacePayload(TweenSlot& slot, TweenSlotExtra& extra, Args&&... args) {
    if constexpr (kStoredInline<Kind>)
        ::new (static_cast<void*>(slot.payload)) Kind{std::forward<Args>(args)...};
    else if constexpr (kStoredInExtra<Kind>)
        ::new (static_cast<void*>(slot.payload))
            Kind*(::new (static_cast<void*>(extra.bytes)) Kind{std::forward<Args>(args)...});
    else
        ::new (static_cast<void*>(slot.payload)) Kind*(new Kind{std::forward<Args>(args)...});
}

template <class Kind>
void DestroyPayload(TweenSlot& slot) {
    if constexpr (kStoredInline<Kind> || kStoredInExtra<Kind>)
        PayloadOf<Kind>(slot).~Kind();
    else
        delete &PayloadOf<Kind>(slot);
}

template <class Kind>
const TweenOps* OpsFor();

template <class Kind>
std::size_t AdvancePlainRun(const SlotChunks& chunks, const std::uint32_t* ids, std::size_t count, double scaledClock,
                            double unscaledClock) {
    const TweenOps* const self = OpsFor<Kind>();
    std::size_t n = 0;
    for (; n < count; ++n) {
        TweenSlot& s = SlotIn(chunks, ids[n]);
        if (s.ops != self || s.state != SlotState::Running || !s.Has(SlotFlag::Plain) ||
            (s.target && !IsAlive(*s.target)))
            break;
        const double t = (s.Has(SlotFlag::Unscaled) ? unscaledClock : scaledClock) - s.beginClock;
        if (!(t >= 0.0 && t + kTimeEpsilon < static_cast<double>(s.duration)))
            break;
        const float p = static_cast<float>(t) * s.inverseDuration;
        PayloadOf<Kind>(s).Apply(s, p, EaseValue(s.ease, p));
    }
    return n;
}

template <class Kind>
concept HasRelease = requires(Kind& k, TweenEngine& e) {
    k.Release(e);
};

/// A kind is a payload type with `bool Startup(TweenEngine&, TweenSlot&)` and
/// `void Apply(TweenSlot&, float progress, float eased)`, and optionally `void Release(TweenEngine&)`.
template <class Kind>
const TweenOps* OpsFor() {
    static constexpr TweenOps ops{
        [](TweenEngine& e, TweenSlot& s) { return PayloadOf<Kind>(s).Startup(e, s); },
        [](TweenSlot& s, float progress, float eased) { PayloadOf<Kind>(s).Apply(s, progress, eased); },
        [](TweenEngine& e, TweenSlot& s) {
            if constexpr (HasRelease<Kind>)
                PayloadOf<Kind>(s).Release(e);
            DestroyPayload<Kind>(s);
        },
        &AdvancePlainRun<Kind>,
    };
    return &ops;
}

} // namespace detail
} // namespace engine
