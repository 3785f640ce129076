/*
 * Fills an object's shared life record with pointer and id at birth, and blanks the pointer when
 * it dies.
 */
#include "engine/scene/Object.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<std::uint64_t> nextObjectId{1};
}

Object::Object() : life_(std::make_shared<detail::Life>()) {
    life_->object = this;
    life_->id = nextObjectId.fetch_add(1, std::memory_order_relaxed);
}

Object::~Object() {
    life_->object = nullptr;
    life_->destroyed = true;
}

} // namespace engine
