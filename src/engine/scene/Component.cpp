/*
 * Forwards enable changes and routine calls to the node's world, and supplies the class ids and
 * the cached class-pair answers that typed component lookups rest on.
 */
#include "engine/scene/Component.h"

#include "engine/scene/World.h"

#include <atomic>
#include <vector>

namespace engine {

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    // The new flag is kept even when no handler may run yet, so a component disabled before it has
    // awoken stays disabled.
    if (IsDestroyed() || !node_->ActiveInHierarchy() || !awoken_)
        return;
    if (enabled)
        GetWorld().NotifyEnable(*this);
    else
        GetWorld().NotifyDisable(*this);
}

RoutineId Component::StartRoutine(Routine routine) {
    return GetWorld().AddRoutine(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
    GetWorld().StopRoutine(id);
}

void Component::StopAllRoutines() {
    GetWorld().StopRoutinesOf(*this);
}

} // namespace engine

namespace engine::detail {

std::uint32_t NextTypeId() {
    static std::atomic<std::uint32_t> next{0};
    // fetch_add returns the old value, so the first id is 1 and 0 remains the mark of an unset
    // typeId_.
    return next.fetch_add(1, std::memory_order_relaxed) + 1;
}

bool IsA(std::uint32_t concrete, std::uint32_t queried, const Component& c, bool (*probe)(const Component&)) {
    // answers[queried][concrete]: -1 not asked yet, else 0 or 1.
    static std::vector<std::vector<std::int8_t>> answers;
    if (answers.size() <= queried)
        answers.resize(queried + 1);
    // Taken only after the outer resize, which may move the rows and leave an earlier reference
    // dangling.
    auto& row = answers[queried];
    if (row.size() <= concrete)
        row.resize(concrete + 1, -1);
    if (row[concrete] < 0)
        row[concrete] = probe(c) ? 1 : 0;
    return row[concrete] == 1;
}

} // namespace engine::detail
