#pragma once

#include <cstdint>
#include <memory>

namespace engine {

class Object;

namespace detail {
/// Shared between an object and every handle to it; outlives the object so handles can tell it is gone.
struct Life {
    Object* object = nullptr;
    bool destroyed = false;
    std::uint64_t id = 0;
};
} // namespace detail

/// Base of nodes and components: identity and the destroyed mark that weak handles read.
class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    /// Process-unique, increasing in creation order; stable keys for sorting and maps.
    std::uint64_t InstanceId() const { return life_->id; }
    /// True from the moment destruction was requested; the memory stays readable until the frame ends.
    bool IsDestroyed() const { return life_->destroyed; }
    const std::shared_ptr<detail::Life>& Life() const { return life_; }

protected:
    Object();
    void MarkDestroyed() { life_->destroyed = true; }

private:
    std::shared_ptr<detail::Life> life_;
};

} // namespace engine
