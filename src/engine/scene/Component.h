#pragma once

#include "engine/scene/Handle.h"
#include "engine/scene/Node.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"

#include <cstdint>

namespace engine {

class Collider;
struct Collision;
class World;

/// Identifies a running routine so its owner can stop it.
using RoutineId = std::uint64_t;

/// A behaviour attached to a node. The world calls the virtual handlers at the fixed moments of a frame; they are
/// public so that engine modules can dispatch them, but game code never calls them itself.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    Node& GetNode() const { return *node_; }
    World& GetWorld() const { return node_->GetWorld(); }
    bool Enabled() const { return enabled_; }
    /// Enabling or disabling runs the enable / disable handlers when the node is active.
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const { return enabled_ && !IsDestroyed() && node_->ActiveInHierarchy(); }

    template <class T>
    T* GetComponent() const {
        return node_->GetComponent<T>();
    }

    /// Runs the routine at once up to its first pause; the world resumes it once per frame until it ends, its owner
    /// is destroyed or it is stopped.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    /// Creation handler: when created on an active node, or at the node's first activation.
    virtual void Awake() {}
    /// Each time the component becomes active and enabled.
    virtual void OnEnable() {}
    /// Before the first frame step, once the component is active and enabled.
    virtual void Start() {}
    /// Frame step.
    virtual void Update() {}
    /// Physics step, before the simulation advances.
    virtual void FixedUpdate() {}
    /// A collider of this node entered a trigger, or a collider entered this node's trigger.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    /// A new physical contact between a collider of this node and another.
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    /// After the cameras rendered (immediate-mode drawing happens here).
    virtual void OnRenderObject() {}
    virtual void OnDisable() {}
    /// When destruction is requested; the component stays readable until the frame ends.
    virtual void OnDestroy() {}

private:
    friend class Node;
    friend class World;
    Node* node_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableNotified_ = false;
};

} // namespace engine
