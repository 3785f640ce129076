#pragma once

#include "engine/scene/Component.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

using Json = nlohmann::ordered_json;
class LoadContext;
class DumpContext;

/// Old object → new object, for references inside a copied subtree.
class RefRemap {
public:
    void Add(const Object& from, Object& to) { map_[&from] = &to; }
    /// The copy of `o` when it lies inside the copied subtree, else `o` itself.
    Object* Map(Object* o) const {
        if (!o)
            return nullptr;
        const auto it = map_.find(o);
        return it == map_.end() ? o : it->second;
    }

private:
    std::unordered_map<const Object*, Object*> map_;
};

/// One level-data field of a component type: how to copy, read and write it.
struct FieldInfo {
    std::string name;
    /// For messages: "float", "Vector3", "node reference", "list of int"…
    std::string typeName;
    std::function<void(const Component& src, Component& dst, const RefRemap& remap)> copy;
    /// Reports problems through the context; returns false when the value was refused.
    std::function<bool(Component& dst, const Json& value, LoadContext& ctx)> read;
    std::function<Json(const Component& src, const DumpContext& ctx)> write;
};

/// A registered component class: its name in files, a factory and its fields in declaration order.
struct ComponentType {
    std::string name;
    std::type_index type{typeid(void)};
    std::function<Component&(Node&)> add;
    std::vector<FieldInfo> fields;

    const FieldInfo* FindField(std::string_view fieldName) const {
        for (const auto& f : fields)
            if (f.name == fieldName)
                return &f;
        return nullptr;
    }
};

/// Every component class that files, copies and state dumps know, registered once at start-up.
class TypeRegistry {
public:
    static TypeRegistry& Global();

    /// Adds a type (asserts on a second registration of the name) and returns it for adding fields.
    ComponentType& Add(ComponentType type);
    const ComponentType* Find(std::string_view name) const;
    const ComponentType* Find(std::type_index type) const;
    const ComponentType* TypeOf(const Component& c) const { return Find(std::type_index(typeid(c))); }
    std::vector<std::string> Names() const;

private:
    std::vector<std::unique_ptr<ComponentType>> types_;
    std::unordered_map<std::string, ComponentType*> byName_;
    std::unordered_map<std::type_index, ComponentType*> byType_;
};

/// Deep-copies `original` (subtree, components and registered field values) under `parent`. References into the
/// copied subtree point into the copy; others stay shared. Creation handlers of the copy run before it returns.
Node& Instantiate(const Node& original, Node* parent = nullptr, bool worldPositionStays = false);

} // namespace engine
