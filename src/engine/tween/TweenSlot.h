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

namespace engine {

class TweenEngine;

/// How a looping tween starts its next loop: from the start again, or back the way it came.
enum class LoopType : std::uint8_t { Restart, Yoyo };

namespace detail {

struct TweenSlot;

/// What one kind of tween does; shared by every tween of that kind.
struct TweenOps {
    /// Captures the start values when the tween begins (after its delay). False when the target is gone.
    bool (*startup)(TweenEngine& engine, TweenSlot& slot);
    /// Writes the value at `progress`, the un-eased position in the current loop: 0 at its start, 1 at its end.
    void (*apply)(TweenSlot& slot, float progress);
    /// Destroys the payload when the slot is freed.
    void (*release)(TweenEngine& engine, TweenSlot& slot);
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
} // namespace SlotFlag

inline constexpr std::uint32_t kNoSlot = 0xffffffffu;

/// The part of a tween that every update reads, laid out so that a plain value tween stays within its first cache
/// line; the kind's payload follows inline.
struct alignas(64) TweenSlot {
    static constexpr std::size_t kPayloadBytes = 88;

    /// Engine clock (scaled or unscaled, by the Unscaled flag) when the tween was started.
    double startClock = 0.0;
    float delay = 0.0f;
    float duration = 0.0f;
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
static_assert(sizeof(TweenSlot) == 128);

/// The part of a tween that only starting, finishing and the handles touch.
struct TweenSlotCold {
    std::function<void()> onComplete;
    /// Keeps `TweenSlot::target` readable after the object is freed.
    std::shared_ptr<Life> targetOwner;
    std::uint32_t generation = 1;
    /// The sequence that owns this tween, or kNoSlot.
    std::uint32_t parent = kNoSlot;
};

inline bool IsAlive(const Life& life) {
    return life.object != nullptr && !life.destroyed;
}

template <class Kind>
inline constexpr bool kStoredInline = sizeof(Kind) <= TweenSlot::kPayloadBytes &&
                                      alignof(Kind) <= alignof(std::max_align_t) && alignof(Kind) <= 8;

template <class Kind>
Kind& PayloadOf(TweenSlot& slot) {
    if constexpr (kStoredInline<Kind>)
        return *std::launder(reinterpret_cast<Kind*>(slot.payload));
    else
        return **std::launder(reinterpret_cast<Kind**>(slot.payload));
}

template <class Kind, class... Args>
void EmplacePayload(TweenSlot& slot, Args&&... args) {
    if constexpr (kStoredInline<Kind>)
        ::new (static_cast<void*>(slot.payload)) Kind{std::forward<Args>(args)...};
    else
        ::new (static_cast<void*>(slot.payload)) Kind*(new Kind{std::forward<Args>(args)...});
}

template <class Kind>
void DestroyPayload(TweenSlot& slot) {
    if constexpr (kStoredInline<Kind>)
        PayloadOf<Kind>(slot).~Kind();
    else
        delete &PayloadOf<Kind>(slot);
}

template <class Kind>
concept HasRelease = requires(Kind& k, TweenEngine& e) {
    k.Release(e);
};

/// A kind is a payload type with `bool Startup(TweenEngine&, TweenSlot&)` and `void Apply(TweenSlot&, float)`,
/// and optionally `void Release(TweenEngine&)`.
template <class Kind>
const TweenOps* OpsFor() {
    static constexpr TweenOps ops{
        [](TweenEngine& e, TweenSlot& s) { return PayloadOf<Kind>(s).Startup(e, s); },
        [](TweenSlot& s, float progress) { PayloadOf<Kind>(s).Apply(s, progress); },
        [](TweenEngine& e, TweenSlot& s) {
            if constexpr (HasRelease<Kind>)
                PayloadOf<Kind>(s).Release(e);
            DestroyPayload<Kind>(s);
        },
    };
    return &ops;
}

} // namespace detail
} // namespace engine
