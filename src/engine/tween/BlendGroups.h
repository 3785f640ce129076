#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Object.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class Node;

namespace detail {

/// The blendable moves of each node. Every move contributes an offset from where the node stood when the first of
/// them began; each write puts the node at that base plus the sum of the current offsets, computed afresh rather than
/// accumulated, so that nothing drifts. When something else moves the node between two writes, the base moves along.
class BlendGroups {
public:
    /// Adds `tween` (any address unique to it while it runs) to the group of `node`'s local (or world) position;
    /// returns the group.
    std::uint32_t Join(Node& node, bool local, const void* tween);
    /// Sets the offset of `tween` and writes the node's position.
    void Write(std::uint32_t group, const void* tween, Vector3 offset, Node& node);
    /// `tween` stops contributing. Its last offset stays in the base, so the node does not jump.
    void Leave(std::uint32_t group, const void* tween);

    int GroupCount() const { return static_cast<int>(byNode_.size()); }

private:
    struct Member {
        const void* tween;
        Vector3 offset;
    };
    struct Group {
        std::uintptr_t key = 0;
        bool local = false;
        Vector3 base;
        /// The position as read back after the last write.
        Vector3 written;
        std::vector<Member> members;
    };

    static Vector3 Read(const Node& node, bool local);

    std::vector<Group> groups_;
    std::vector<std::uint32_t> free_;
    std::unordered_map<std::uintptr_t, std::uint32_t> byNode_;
};

} // namespace detail
} // namespace engine
