#pragma once

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;
class World;

namespace detail {
/// The component as a T, or nullptr (defined with Component).
template <class T>
T* ComponentAs(Component* c);
/// Which of the per-step handlers a class overrides (defined with Component).
template <class T>
struct HandlerMask;
template <class T>
std::uint32_t TypeIdOf();
} // namespace detail

enum class Space { Self, World };

/// A scene graph node: name, tag, active flag, pose, ordered children and attached components.
class Node final : public Object {
public:
    ~Node() override;

    World& GetWorld() const { return *world_; }

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    bool ActiveSelf() const { return activeSelf_; }
    /// Active itself and every ancestor active (kept up to date as activity and parents change).
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    /// Activation runs pending creation handlers and enable callbacks below; deactivation runs disable callbacks.
    void SetActive(bool active);

    Node* Parent() const { return parent_; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    /// The child at `index`, or nullptr when out of range.
    Node* GetChild(int index) const;
    /// The first direct child named `name`; a path "a/b/c" walks down by names. nullptr when missing.
    Node* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    /// Re-parents at once (nullptr makes a root). With worldPositionStays the world pose is kept, else the local one.
    void SetParent(Node* parent, bool worldPositionStays = true);
    bool IsChildOf(const Node& ancestor) const;
    Node& Root();

    // Local pose, relative to the parent.
    Vector3 LocalPosition() const { return localPosition_; }
    Quaternion LocalRotation() const { return localRotation_; }
    Vector3 LocalScale() const { return localScale_; }
    Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalPosition(Vector3 p);
    void SetLocalRotation(Quaternion q);
    void SetLocalScale(Vector3 s);
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
    void SetLocalPose(Vector3 p, Quaternion q);

    // World pose.
    Vector3 Position() const;
    Quaternion Rotation() const;
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    /// World scale, exact for unrotated chains and approximate under skew.
    Vector3 LossyScale() const;
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    void SetPose(Vector3 p, Quaternion q);
    const Matrix4x4& LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }

    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }

    /// Moves by `delta`, in the node's own axes (Space::Self) or in world axes.
    void Translate(Vector3 delta, Space relativeTo = Space::Self);
    /// Rotates by Euler degrees about the node's own axes or the world axes.
    void Rotate(Vector3 eulerDegrees, Space relativeTo = Space::Self);
    void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::Up());

    Vector3 TransformPoint(Vector3 p) const { return LocalToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(Vector3 p) const;
    /// Rotation only: unaffected by scale.
    Vector3 TransformDirection(Vector3 d) const { return Rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(Rotation()) * d; }
    /// Rotation and scale.
    Vector3 TransformVector(Vector3 v) const { return LocalToWorldMatrix().MultiplyVector(v); }
    Vector3 InverseTransformVector(Vector3 v) const { return WorldToLocalMatrix().MultiplyVector(v); }

    /// Set whenever the pose of this node or an ancestor changes; physics clears it after syncing.
    bool hasChanged = true;

    // Components.
    template <class T, class... A>
    T& AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *c;
        Attach(std::move(c), detail::TypeIdOf<T>(), detail::HandlerMask<T>::value);
        return ref;
    }
    /// The first component of type T (or derived), skipping destroyed ones.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (T* t = detail::ComponentAs<T>(c.get()); t && !IsComponentDestroyed(*c))
                return t;
        return nullptr;
    }
    /// Offers each live component of type T to `stop`, in order, and returns the first it accepts (or nullptr);
    /// GetComponents without building a list.
    template <class T, class F>
    T* FindComponent(F&& stop) const {
        for (const auto& c : components_)
            if (T* t = detail::ComponentAs<T>(c.get()); t && !IsComponentDestroyed(*c) && stop(*t))
                return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        AppendComponents<T>(out);
        return out;
    }
    /// Depth-first, this node first; inactive nodes only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy())
            return nullptr;
        if (auto* t = GetComponent<T>())
            return t;
        for (const auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive))
                return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    /// This node first, then up the ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->parent_)
            if (auto* t = n->GetComponent<T>())
                return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    const std::vector<std::unique_ptr<Node>>& Children() const { return children_; }

private:
    friend class World;
    Node(World& world, std::string name);

    void Attach(std::unique_ptr<Component> c, std::uint32_t typeId, std::uint8_t handlers);
    /// Recomputes the active-in-hierarchy flag here and below, where it changed.
    void RefreshActiveInHierarchy();
    static bool IsComponentDestroyed(const Component& c);
    void MarkPoseDirty();
    void UpdateWorldCache() const;
    void SetHierarchyActive(bool wasActive);

    template <class T>
    void AppendComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (T* t = detail::ComponentAs<T>(c.get()); t && !IsComponentDestroyed(*c))
                out.push_back(t);
    }
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !ActiveInHierarchy())
            return;
        AppendComponents<T>(out);
        for (const auto& ch : children_)
            ch->CollectInChildren<T>(out, includeInactive);
    }

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;

    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_{1.0f, 1.0f, 1.0f};

    mutable bool worldDirty_ = true;
    mutable Matrix4x4 localToWorld_;
    mutable Quaternion worldRotation_;
};

} // namespace engine
