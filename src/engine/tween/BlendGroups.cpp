/*
 * Lets several tweens move one node together by summing their offsets over a shared base. Join
 * finds or makes the group for a node and space, Write stores one offset and rewrites the
 * position, and Leave folds the last offset into the base. The number Join returns stays valid for
 * a tween until it leaves.
 */
#include "engine/tween/BlendGroups.h"

#include "engine/scene/Node.h"

#include <algorithm>
#include <cassert>

namespace engine::detail {

namespace {
bool SameBits(Vector3 a, Vector3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
} // namespace

Vector3 BlendGroups::Read(const Node& node, bool local) {
    return local ? node.LocalPosition() : node.Position();
}

std::uint32_t BlendGroups::Join(Node& node, bool local, const void* tween) {
    // The node's life record outlives the node while a tween holds it, so its address names the node safely.
    const auto key = reinterpret_cast<std::uintptr_t>(node.Life().get()) | (local ? 1u : 0u);
    std::uint32_t id;
    if (const auto it = byNode_.find(key); it != byNode_.end()) {
        id = it->second;
    } else {
        if (!free_.empty()) {
            id = free_.back();
            free_.pop_back();
        } else {
            id = static_cast<std::uint32_t>(groups_.size());
            groups_.emplace_back();
        }
        Group& g = groups_[id];
        g.key = key;
        g.local = local;
        g.base = Read(node, local);
        g.written = g.base;
        byNode_.emplace(key, id);
    }
    groups_[id].members.push_back({tween, Vector3::Zero()});
    return id;
}

void BlendGroups::Write(std::uint32_t group, const void* tween, Vector3 offset, Node& node) {
    Group& g = groups_[group];
    const Vector3 current = Read(node, g.local);
    // A difference from the last read-back is an outside move, which the base takes over before
    // the sum: written at x 5 and found at 7, a base of 1 becomes 3.
    if (!SameBits(current, g.written))
        g.base += current - g.written;
    Vector3 sum = g.base;
    for (Member& m : g.members) {
        if (m.tween == tween)
            m.offset = offset;
        sum += m.offset;
    }
    if (g.local)
        node.SetLocalPosition(sum);
    else
        node.SetPosition(sum);
    // Storing sum instead would make any rounding in the setter or getter look like an outside
    // move at the next write.
    g.written = Read(node, g.local);
}

void BlendGroups::Leave(std::uint32_t group, const void* tween) {
    Group& g = groups_[group];
    const auto it = std::find_if(g.members.begin(), g.members.end(), [&](const Member& m) { return m.tween == tween; });
    assert(it != g.members.end() && "tween left a blend group it never joined");
    if (it == g.members.end())
        return;
    g.base += it->offset;
    g.members.erase(it);
    // The emptied group has no members left, so Join can reuse it from free_ without clearing it.
    if (g.members.empty()) {
        byNode_.erase(g.key);
        free_.push_back(group);
    }
}

} // namespace engine::detail
