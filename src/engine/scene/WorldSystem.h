#pragma once

namespace engine {

class Component;
class Node;
class World;

/// An engine module attached to a world (physics, tweens, rendering). The world calls its hooks at the fixed
/// places of a frame, in the order the systems were attached.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    /// Frame step 3, after every component's physics step: advance the simulation and dispatch its callbacks.
    virtual void FixedStep(float /*fixedDeltaTime*/) {}
    /// Frame step 4, before the components' frame steps (pointer routing of the interface).
    virtual void FrameUpdate() {}
    /// Frame step 5.
    virtual void LateFrameUpdate() {}
    /// Frame step 7, before the after-render callbacks.
    virtual void Render() {}
    /// Frame step 7, after the after-render callbacks (screenshots).
    virtual void PostRender() {}
    /// A component was marked for destruction, or its node left the active hierarchy for good.
    virtual void OnComponentDestroyed(Component& /*component*/) {}
    /// Frame step 8, just before marked objects are freed.
    virtual void BeforeFree() {}
};

} // namespace engine
