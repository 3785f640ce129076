/*
 * Implements the handles through which game code controls and configures tweens. A handle holds
 * only an engine pointer and an id, so each call looks the slot up again and does nothing, or
 * returns a default, when it is gone. Simple settings are written straight into the slot, while
 * timing, links and time source go through the engine.
 */
#include "engine/tween/Tween.h"

#include "engine/tween/Sequence.h"
#include "engine/tween/TweenEngine.h"

#include <cmath>

namespace engine {

namespace Flag = detail::SlotFlag;

bool TweenHandle::IsActive() const {
    return engine_ && engine_->IsActive(id_);
}

void TweenHandle::Kill() const {
    if (engine_)
        engine_->Kill(id_);
}

void TweenHandle::Complete() const {
    if (engine_)
        engine_->Complete(id_);
}

// Find takes the whole id, including the generation. The pointer is meant for immediate use and is
// not kept in the handle.
detail::TweenSlot* TweenHandle::LiveSlot() const {
    return engine_ ? engine_->Find(id_) : nullptr;
}

// The cold part is addressed by index alone, so LiveSlot has to confirm the generation first.
detail::TweenSlotCold* TweenHandle::LiveCold() const {
    return LiveSlot() ? &engine_->ColdAt(id_.index) : nullptr;
}

template <class Self>
Self& TweenSettings<Self>::SetEase(Ease ease) {
    if (auto* s = LiveSlot())
        s->ease = ease;
    return self();
}

template <class Self>
Self& TweenSettings<Self>::SetDelay(float seconds) {
    // Negative, NaN and infinite delays all become 0, so an infinite delay starts the tween at
    // once instead of parking it.
    if (LiveSlot())
        engine_->SetDelay(id_.index, seconds > 0.0f && std::isfinite(seconds) ? seconds : 0.0f);
    return self();
}

template <class Self>
Self& TweenSettings<Self>::SetLoops(int loops, LoopType type) {
    if (LiveSlot())
        engine_->SetLoops(id_.index, loops, type);
    return self();
}

template <class Self>
Self& TweenSettings<Self>::OnComplete(std::function<void()> callback) {
    if (auto* c = LiveCold())
        c->onComplete = std::move(callback);
    return self();
}

template <class Self>
Self& TweenSettings<Self>::SetUnscaledTime(bool unscaled) {
    if (LiveSlot())
        engine_->SetUnscaled(id_.index, unscaled);
    return self();
}

template <class Self>
Self& TweenSettings<Self>::SetRelative(bool relative) {
    if (auto* s = LiveSlot())
        s->Set(Flag::Relative, relative);
    return self();
}

template <class Self>
Self& TweenSettings<Self>::SetSnapping(bool snapping) {
    if (auto* s = LiveSlot())
        s->Set(Flag::Snapping, snapping);
    return self();
}

template <class Self>
Self& TweenSettings<Self>::SetTargetLife(const std::shared_ptr<detail::Life>& life) {
    if (LiveSlot())
        engine_->SetTarget(id_.index, life);
    return self();
}

template <class Self>
Self& TweenSettings<Self>::SetOwnerLife(const std::shared_ptr<detail::Life>& life) {
    if (LiveSlot())
        engine_->SetOwner(id_.index, life);
    return self();
}

template <class Self>
float TweenSettings<Self>::Delay() const {
    return LiveSlot() ? engine_->DelayOf(id_.index) : 0.0f;
}

template <class Self>
float TweenSettings<Self>::Duration() const {
    // One loop without the delay; a sequence reports its timeline as built so far.
    return LiveSlot() ? static_cast<float>(engine_->LengthOf(id_.index)) : 0.0f;
}

template <class Self>
int TweenSettings<Self>::Loops() const {
    const auto* s = LiveSlot();
    return s ? s->loops : 0;
}

template <class Self>
Ease TweenSettings<Self>::GetEase() const {
    const auto* s = LiveSlot();
    // An inactive sequence also reports kDefaultEase, although a live one starts out Linear.
    return s ? s->ease : kDefaultEase;
}

// The member templates are defined only here and the headers declare these instantiations extern,
// so another handle type would need its own line. The casts in self() also need Sequence complete,
// hence its include.
template class TweenSettings<Tween>;
template class TweenSettings<Sequence>;

} // namespace engine
