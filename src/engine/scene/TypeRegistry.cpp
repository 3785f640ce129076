/*
 * Looks up component classes by name or C++ type and uses their factories and field lists to
 * deep-copy node subtrees. Instantiate works in two passes: CopyTree builds every node and
 * component and records old-to-new pairs, then field values are copied with those pairs at hand.
 * Awake is held back until the end, so handlers see a finished copy.
 */
#include "engine/scene/TypeRegistry.h"

#include "engine/scene/World.h"

#include <cassert>

namespace engine {

TypeRegistry& TypeRegistry::Global() {
    static TypeRegistry registry;
    return registry;
}

ComponentType& TypeRegistry::Add(ComponentType type) {
    assert(!byName_.count(type.name) && "component type registered twice");
    auto owned = std::make_unique<ComponentType>(std::move(type));
    ComponentType& ref = *owned;
    // Both maps and the returned reference point at the heap object, so they stay valid as types_
    // grows.
    byName_[ref.name] = &ref;
    byType_[ref.type] = &ref;
    types_.push_back(std::move(owned));
    return ref;
}

const ComponentType* TypeRegistry::Find(std::string_view name) const {
    const auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const ComponentType* TypeRegistry::Find(std::type_index type) const {
    const auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::Names() const {
    std::vector<std::string> out;
    for (const auto& t : types_)
        out.push_back(t->name);
    return out;
}

namespace {

struct PendingCopy {
    const Component* src;
    Component* dst;
    const ComponentType* type;
};

Node& CopyTree(const Node& src, Node* parent, RefRemap& remap, std::vector<PendingCopy>& pending) {
    World& world = src.GetWorld();
    Node& dst = world.CreateNode(src.Name(), parent);
    dst.SetTag(src.Tag());
    dst.SetActive(src.ActiveSelf());
    dst.SetLocalPosition(src.LocalPosition());
    dst.SetLocalRotation(src.LocalRotation());
    dst.SetLocalScale(src.LocalScale());
    remap.Add(src, dst);
    for (const auto& c : src.Components()) {
        if (c->IsDestroyed())
            continue;
        const ComponentType* type = TypeRegistry::Global().TypeOf(*c);
        assert(type && "copying a node whose component type is not registered");
        if (!type)
            continue;
        Component& copy = type->add(dst);
        copy.SetEnabled(c->Enabled());
        remap.Add(*c, copy);
        pending.push_back({c.get(), &copy, type});
    }
    for (const auto& ch : src.Children())
        if (!ch->IsDestroyed())
            CopyTree(*ch, &dst, remap, pending);
    return dst;
}

} // namespace

Node& Instantiate(const Node& original, Node* parent, bool worldPositionStays) {
    World& world = original.GetWorld();
    world.BeginConstruction();
    RefRemap remap;
    std::vector<PendingCopy> pending;
    // Built as a root first: attached at once to a parent inside the original, the copy would be
    // walked and copied too.
    Node& copy = CopyTree(original, nullptr, remap, pending);
    // A field may refer to a node created after its own component, so values wait until remap is
    // complete.
    for (const auto& p : pending)
        for (const auto& f : p.type->fields)
            f.copy(*p.src, *p.dst, remap);
    if (parent) {
        if (worldPositionStays) {
            copy.SetPose(original.Position(), original.Rotation());
            copy.SetParent(parent, true);
        } else {
            copy.SetParent(parent, false);
        }
    } else if (worldPositionStays) {
        copy.SetPose(original.Position(), original.Rotation());
        // A root has no ancestors to scale it, so the original's combined scale becomes local: 2
        // under 3 gives 6.
        copy.SetLocalScale(original.LossyScale());
    }
    world.EndConstruction();
    return copy;
}

} // namespace engine
