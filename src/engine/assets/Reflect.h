#pragma once

#include "engine/assets/FieldCodec.h"
#include "engine/scene/TypeRegistry.h"

#include <limits>
#include <string>
#include <type_traits>

namespace engine {

/// Registers a component class and its level-data fields:
///
///     RegisterComponent<MoveCircle>("MoveCircle").Field("radius", &MoveCircle::radius).Field("knob",
///     &MoveCircle::knob);
///
/// The same entry loads files, copies templates and writes state dumps.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& type) : type_(&type) {}

    /// `member` may belong to a base class of T.
    template <class M, class Owner>
    TypeBuilder& Field(std::string name, M Owner::*member) {
        static_assert(std::is_base_of_v<Owner, T>, "the field must belong to the registered class or a base");
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = FieldCodec<M>::Name();
        f.copy = [member](const Component& src, Component& dst, const RefRemap& remap) {
            FieldCodec<M>::Copy(static_cast<const T&>(src).*member, static_cast<T&>(dst).*member, remap);
        };
        f.read = [member](Component& dst, const Json& j, LoadContext& ctx) {
            return FieldCodec<M>::Read(static_cast<T&>(dst).*member, j, ctx);
        };
        f.write = [member](const Component& src, const DumpContext& ctx) {
            return FieldCodec<M>::Write(static_cast<const T&>(src).*member, ctx);
        };
        type_->fields.push_back(std::move(f));
        return *this;
    }

    /// A field reached through accessors (for values with side effects on write). References are not supported here.
    template <class M>
    TypeBuilder& Property(std::string name, M (T::*get)() const, void (T::*set)(M)) {
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = FieldCodec<M>::Name();
        f.copy = [get, set](const Component& src, Component& dst, const RefRemap&) {
            (static_cast<T&>(dst).*set)((static_cast<const T&>(src).*get)());
        };
        f.read = [set](Component& dst, const Json& j, LoadContext& ctx) {
            M value{};
            if (!FieldCodec<M>::Read(value, j, ctx))
                return false;
            (static_cast<T&>(dst).*set)(value);
            return true;
        };
        f.write = [get](const Component& src, const DumpContext& ctx) {
            return FieldCodec<M>::Write((static_cast<const T&>(src).*get)(), ctx);
        };
        type_->fields.push_back(std::move(f));
        return *this;
    }

    /// Bounds the field registered last, a number: a file holding a value outside [min, max] is refused. For counts
    /// that drive loops or allocations, so that a hostile file cannot make the game hang or exhaust memory.
    TypeBuilder& Range(double min, double max) {
        return Bound(min, max, " from " + Number(min) + " to " + Number(max));
    }
    /// The same with an upper bound only.
    TypeBuilder& AtMost(double max) {
        return Bound(-std::numeric_limits<double>::infinity(), max, ", at most " + Number(max));
    }

private:
    static std::string Number(double v) {
        const auto whole = static_cast<long long>(v);
        return static_cast<double>(whole) == v ? std::to_string(whole) : std::to_string(v);
    }
    TypeBuilder& Bound(double min, double max, const std::string& what) {
        FieldInfo& f = type_->fields.back();
        f.typeName += what;
        f.read = [inner = std::move(f.read), min, max, expected = f.typeName](Component& dst, const Json& j,
                                                                              LoadContext& ctx) {
            if (j.is_number() && !(j.get<double>() >= min && j.get<double>() <= max))
                return ctx.Expected(expected, j);
            return inner(dst, j, ctx);
        };
        return *this;
    }

    ComponentType* type_;
};

/// Registers T under `name` in the global registry. Call it once per type, from a module's registration function
/// guarded by a function-local static so that repeated calls (tests) register nothing twice.
template <class T>
TypeBuilder<T> RegisterComponent(std::string name) {
    ComponentType type;
    type.name = std::move(name);
    type.type = std::type_index(typeid(T));
    type.add = [](Node& n) -> Component& { return n.AddComponent<T>(); };
    return TypeBuilder<T>(TypeRegistry::Global().Add(std::move(type)));
}

} // namespace engine
