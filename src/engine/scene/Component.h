#pragma once

#include "engine/scene/Handle.h"
#include "engine/scene/Node.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"

#include <cstdint>
#include <type_traits>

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

    /// The id of the component's own class (see detail::TypeIdOf).
    std::uint32_t TypeId() const { return typeId_; }

private:
    friend class Node;
    friend class World;
    Node* node_ = nullptr;
    std::uint32_t typeId_ = 0;
    /// HandlerMask bits of the class: which per-step lists of the world list it.
    std::uint8_t handlers_ = 0;
    bool awakePending_ = false;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableNotified_ = false;
};

namespace detail {

/// Dense ids, from 1 in order of first use, for component classes and the classes they are looked up by.
std::uint32_t NextTypeId();

template <class T>
std::uint32_t TypeIdOf() {
    static const std::uint32_t id = NextTypeId();
    return id;
}

/// Whether components of class `concrete` are `queried`s. `probe` answers from one instance the first time a pair
/// is asked; the answer is kept, so lookups cast once per pair of classes. Main thread only.
bool IsA(std::uint32_t concrete, std::uint32_t queried, const Component& c, bool (*probe)(const Component&));

template <class T>
bool Probe(const Component& c) {
    return dynamic_cast<const T*>(&c) != nullptr;
}

template <class T>
T* ComponentAs(Component* c) {
    if constexpr (std::is_same_v<T, Component> || std::is_same_v<T, const Component>) {
        return c;
    } else {
        const std::uint32_t queried = TypeIdOf<std::remove_const_t<T>>();
        if (c->TypeId() != queried) {
            if constexpr (std::is_final_v<T>)
                return nullptr;
            else if (!IsA(c->TypeId(), queried, *c, &Probe<std::remove_const_t<T>>))
                return nullptr;
        }
        if constexpr (std::is_base_of_v<Component, T>)
            return static_cast<T*>(c);
        else
            return dynamic_cast<T*>(c); // An interface beside Component: the answer above is already yes.
    }
}

template <class T>
const T* ComponentAs(const Component* c) {
    return ComponentAs<T>(const_cast<Component*>(c));
}

enum : std::uint8_t { kHasFixedUpdate = 1, kHasUpdate = 2, kHasRenderObject = 4 };

// Each trait is true when T inherits Component's handler untouched. A handler the test cannot see (not accessible,
// overloaded) counts as overridden, which only costs a call.
using Handler = void (Component::*)();
template <class T, class = void>
struct InheritsFixedUpdate : std::false_type {};
template <class T>
struct InheritsFixedUpdate<T, std::enable_if_t<std::is_same_v<decltype(&T::FixedUpdate), Handler>>> : std::true_type {};
template <class T, class = void>
struct InheritsUpdate : std::false_type {};
template <class T>
struct InheritsUpdate<T, std::enable_if_t<std::is_same_v<decltype(&T::Update), Handler>>> : std::true_type {};
template <class T, class = void>
struct InheritsRenderObject : std::false_type {};
template <class T>
struct InheritsRenderObject<T, std::enable_if_t<std::is_same_v<decltype(&T::OnRenderObject), Handler>>>
    : std::true_type {};

template <class T>
struct HandlerMask {
    static constexpr std::uint8_t value = static_cast<std::uint8_t>(
        (InheritsFixedUpdate<T>::value ? 0 : kHasFixedUpdate) | (InheritsUpdate<T>::value ? 0 : kHasUpdate) |
        (InheritsRenderObject<T>::value ? 0 : kHasRenderObject));
};

} // namespace detail

} // namespace engine
