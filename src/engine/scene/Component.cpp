#include "engine/scene/Component.h"

#include "engine/scene/World.h"

namespace engine {

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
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
