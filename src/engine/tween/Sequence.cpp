/*
 * Forwards the building calls of a sequence handle to its engine, which holds the timeline. A
 * start time of -1.0 tells the engine to use the current end. Empty handles and tweens of another
 * engine are ignored, and the handle is returned either way so that chains go on.
 */
#include "engine/tween/Sequence.h"

#include "engine/tween/TweenEngine.h"

namespace engine {

Sequence& Sequence::Append(const TweenHandle& tween) {
    if (engine_ && tween.engine_ == engine_)
        engine_->AddToSequence(id_, -1.0, tween.id_, false);
    return *this;
}

Sequence& Sequence::Join(const TweenHandle& tween) {
    if (engine_ && tween.engine_ == engine_)
        engine_->AddToSequence(id_, -1.0, tween.id_, true);
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, const TweenHandle& tween) {
    // Negative and NaN times become 0, so Insert(-2, tween) starts at 0 and is not mistaken for an
    // append.
    if (engine_ && tween.engine_ == engine_)
        engine_->AddToSequence(id_, atSeconds > 0.0f ? atSeconds : 0.0, tween.id_, false);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (engine_)
        engine_->AddIntervalToSequence(id_, seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (engine_)
        engine_->AddCallbackToSequence(id_, -1.0, std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
    if (engine_)
        engine_->AddCallbackToSequence(id_, atSeconds > 0.0f ? atSeconds : 0.0, std::move(callback));
    return *this;
}

} // namespace engine
