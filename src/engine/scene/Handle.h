#pragma once

#include "engine/scene/Object.h"

#include <memory>
#include <type_traits>

namespace engine {

/// A weak reference to a node or component. Reads as empty once the target is freed (at the end of the frame
/// in which it was destroyed); `Alive()` is false from the moment destruction is requested.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* object) {
        if (object)
            life_ = static_cast<const Object*>(object)->Life();
    }
    Handle(T& object) : life_(static_cast<const Object&>(object).Life()) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    Handle(const Handle<U>& other) : life_(other.RawLife()) {}

    /// The target while its memory lives (also during the frame of its destruction), else nullptr.
    T* Get() const { return life_ && life_->object ? static_cast<T*>(static_cast<Object*>(life_->object)) : nullptr; }
    /// The target unless it is destroyed or marked for destruction.
    T* GetAlive() const { return Alive() ? Get() : nullptr; }
    bool Alive() const { return life_ && life_->object && !life_->destroyed; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    void Reset() { life_.reset(); }

    bool operator==(const Handle& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    const std::shared_ptr<detail::Life>& RawLife() const { return life_; }

private:
    std::shared_ptr<detail::Life> life_;
};

/// Reads a handle as a concrete subclass, empty when the target is of another type.
template <class To, class From>
Handle<To> HandleCast(const Handle<From>& h) {
    return Handle<To>(dynamic_cast<To*>(h.Get()));
}

} // namespace engine
