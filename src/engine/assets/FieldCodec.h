/*
 * Turns level-data fields into C++ values and back. The compiler picks one FieldCodec
 * specialisation by the field's type: Read checks the JSON and fills the field, Write makes the
 * JSON of a dump, Copy carries the value over from a template, and Name describes the expected
 * form. Read reports a wrong value through the LoadContext. References to nodes and components are
 * not resolved in Read but queued with the field's address, so the field must stay where it is
 * until its callback has run. Lists and Bounds delegate to the codecs of their parts and keep the
 * context's path in step.
 */
#pragma once

#include "engine/assets/LoadContext.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/mesh/Mesh.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Node.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

/// How one C++ type of a level-data field is read from files, written to dumps and copied with a template.
/// Specialise it next to a type of your own to make fields of that type registrable.
template <class T, class Enable = void>
struct FieldCodec;

namespace detail {
// For types that hold no node or component reference, hence the unused remap. Handles must not be
// copied this way, or the copy would go on pointing at what its template refers to.
template <class T>
void PlainCopy(const T& src, T& dst, const RefRemap&) {
    dst = src;
}
/// A JSON number that a float holds: finite and within the float's range (converting a larger double is undefined).
inline bool FitsFloat(const Json& j) {
    // Tested first because get<double> throws on a string or an object.
    if (!j.is_number())
        return false;
    const double v = j.get<double>();
    // Compared as doubles, before any narrowing: 1e39 is a finite double but lies above the
    // float's maximum of about 3.4e38, so it is refused, while 0.1 passes and is only rounded
    // later.
    return std::isfinite(v) && std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max());
}
// Takes exactly `n` numbers; a shorter or longer array is refused. On failure `out` may be partly
// written, as [1, "a", 3] stores the 1 before it stops, so the codecs pass a local array and set
// the field only after success.
inline bool ReadFloats(const Json& j, float* out, size_t n, const std::string& what, LoadContext& ctx) {
    if (!j.is_array() || j.size() != n)
        return ctx.Expected(what, j);
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number())
            return ctx.Expected(what, j);
        // Kept apart from the type test so that the message tells a number out of range from a
        // value that is no number.
        if (!FitsFloat(j[i]))
            return ctx.Expected(what + " of finite numbers within the float range", j);
        out[i] = static_cast<float>(j[i].get<double>());
    }
    return true;
}
/// Reads a JSON integer into `out` when `min <= value <= max`; an unsigned 64-bit number is compared as such, so
/// that 18446744073709551615 is not taken for -1.
inline bool ReadInteger(const Json& j, long long min, long long max, long long& out) {
    // The JSON library counts unsigned numbers as integers too, so this test must come first: the
    // signed branch would turn a value above the signed maximum into a negative one.
    if (j.is_number_unsigned()) {
        const auto v = j.get<unsigned long long>();
        // A negative `max` is caught separately, since cast to unsigned it would become huge and
        // let everything through. With `max` 2147483647, the value 3000000000 stops here; whatever
        // passes fits a signed long long.
        if (max < 0 || v > static_cast<unsigned long long>(max))
            return false;
        out = static_cast<long long>(v);
    } else if (j.is_number_integer()) {
        out = j.get<long long>();
    } else {
        return false;
    }
    // Checks the lower bound for both branches: with a range of 0 to 2, -1 comes through the
    // signed branch and fails here. `out` already holds the refused value by then, so callers read
    // into a local.
    return out >= min && out <= max;
}
} // namespace detail

template <>
struct FieldCodec<bool> {
    static std::string Name() { return "bool"; }
    static bool Read(bool& out, const Json& j, LoadContext& ctx) {
        if (!j.is_boolean())
            return ctx.Expected("bool", j);
        out = j.get<bool>();
        return true;
    }
    static Json Write(const bool& v, const DumpContext&) { return v; }
    static void Copy(const bool& s, bool& d, const RefRemap& r) { detail::PlainCopy(s, d, r); }
};

// bool is an integral type as well but has its own codec above, which takes true and false and
// refuses 0 and 1.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static std::string Name() { return "int"; }
    // Read passes the type's limits as long long, which cannot hold the maximum of an unsigned
    // 64-bit type.
    static_assert(sizeof(T) < sizeof(long long) || std::is_signed_v<T>, "fields of 64-bit unsigned type are not read");
    static bool Read(T& out, const Json& j, LoadContext& ctx) {
        // A number written with a fraction or an exponent, such as 2.0, is floating-point to the
        // JSON library and is refused even though it is whole.
        if (!j.is_number_integer())
            return ctx.Expected("int", j);
        // The limits follow the field's own type: for an 8-bit signed field 200 is refused with
        // "int from -128 to 127" instead of wrapping to -56.
        constexpr auto min = static_cast<long long>(std::numeric_limits<T>::min());
        constexpr auto max = static_cast<long long>(std::numeric_limits<T>::max());
        long long v = 0;
        if (!detail::ReadInteger(j, min, max, v))
            return ctx.Expected("int from " + std::to_string(min) + " to " + std::to_string(max), j);
        out = static_cast<T>(v);
        return true;
    }
    static Json Write(const T& v, const DumpContext&) { return v; }
    static void Copy(const T& s, T& d, const RefRemap& r) { detail::PlainCopy(s, d, r); }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static std::string Name() { return "float"; }
    static bool Read(T& out, const Json& j, LoadContext& ctx) {
        if (!j.is_number())
            return ctx.Expected("float", j);
        // Whole numbers such as 3 are accepted. A field of type double is held to the float's
        // range too, so 1e39 is refused there as well.
        if (!detail::FitsFloat(j))
            return ctx.Expected("finite float within the float range", j);
        out = static_cast<T>(j.get<double>());
        return true;
    }
    static Json Write(const T& v, const DumpContext&) { return v; }
    static void Copy(const T& s, T& d, const RefRemap& r) { detail::PlainCopy(s, d, r); }
};

/// Enumerations are stored as their integer value, one of 0 to EnumCount(T{}) - 1: an enumeration used as a field
/// declares `constexpr int EnumCount(E)` beside it, so that a value the code has no case for is refused at load.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    // EnumCount is looked up in the enumeration's own namespace when the codec is instantiated; a
    // missing one stops the build with this message.
    static_assert(
        requires(T v) { EnumCount(v); },
        "an enumeration used as a field declares constexpr int EnumCount(E) beside it");
    static std::string Name() { return "int (enumeration, 0 to " + std::to_string(EnumCount(T{}) - 1) + ")"; }
    static bool Read(T& out, const Json& j, LoadContext& ctx) {
        long long v = 0;
        // With an EnumCount of 3 the values 0, 1 and 2 pass and 3 is refused. The enumerators must
        // therefore run from 0 without gaps, as a value in a gap would be let through.
        if (!detail::ReadInteger(j, 0, EnumCount(T{}) - 1, v))
            return ctx.Expected(Name(), j);
        out = static_cast<T>(v);
        return true;
    }
    static Json Write(const T& v, const DumpContext&) { return static_cast<int>(v); }
    static void Copy(const T& s, T& d, const RefRemap& r) { detail::PlainCopy(s, d, r); }
};

template <>
struct FieldCodec<std::string> {
    static std::string Name() { return "string"; }
    static bool Read(std::string& out, const Json& j, LoadContext& ctx) {
        if (!j.is_string())
            return ctx.Expected("string", j);
        out = j.get<std::string>();
        return true;
    }
    static Json Write(const std::string& v, const DumpContext&) { return v; }
    static void Copy(const std::string& s, std::string& d, const RefRemap& r) { detail::PlainCopy(s, d, r); }
};

template <>
struct FieldCodec<Vector2> {
    static std::string Name() { return "Vector2 [x, y]"; }
    static bool Read(Vector2& out, const Json& j, LoadContext& ctx) {
        float f[2];
        if (!detail::ReadFloats(j, f, 2, Name(), ctx))
            return false;
        out = {f[0], f[1]};
        return true;
    }
    // Written in the order that Read takes, so that a dumped value can be put back into a file;
    // the same holds for the larger vectors and Rect.
    static Json Write(const Vector2& v, const DumpContext&) { return Json::array({v.x, v.y}); }
    static void Copy(const Vector2& s, Vector2& d, const RefRemap& r) { detail::PlainCopy(s, d, r); }
};

template <>
struct FieldCodec<Vector3> {
    static std::string Name() { return "Vector3 [x, y, z]"; }
    static bool Read(Vector3& out, const Json& j, LoadContext& ctx) {
        float f[3];
        if (!detail::ReadFloats(j, f, 3, Name(), ctx))
            return false;
        out = {f[0], f[1], f[2]};
        return true;
    }
    static Json Write(const Vector3& v, const DumpContext&) { return Json::array({v.x, v.y, v.z}); }
    static void Copy(const Vector3& s, Vector3& d, const RefRemap& r) { detail::PlainCopy(s, d, r); }
};

template <>
struct FieldCodec<Vector4> {
    static std::string Name() { return "Vector4 [x, y, z, w]"; }
    static bool Read(Vector4& out, const Json& j, LoadContext& ctx) {
        float f[4];
        if (!detail::ReadFloats(j, f, 4, Name(), ctx))
            return false;
        out = {f[0], f[1], f[2], f[3]};
        return true;
    }
    static Json Write(const Vector4& v, const DumpContext&) { return Json::array({v.x, v.y, v.z, v.w}); }
    static void Copy(const Vector4& s, Vector4& d, const RefRemap& r) { detail::PlainCopy(s, d, r); }
};

/// Rotations are written as Euler degrees [x, y, z].
template <>
struct FieldCodec<Quaternion> {
    static std::string Name() { return "rotation, Euler degrees [x, y, z]"; }
    static bool Read(Quaternion& out, const Json& j, LoadContext& ctx) {
        float f[3];
        if (!detail::ReadFloats(j, f, 3, Name(), ctx))
            return false;
        out = Quaternion::Euler(f[0], f[1], f[2]);
        return true;
    }
    static Json Write(const Quaternion& v, const DumpContext&) {
        // The quaternion does not remember the angles it was read from, so a dump may show other
        // numbers for the same rotation: 360 and 0 degrees, for instance, describe one
        // orientation.
        const Vector3 e = v.EulerAngles();
        return Json::array({e.x, e.y, e.z});
    }
    static void Copy(const Quaternion& s, Quaternion& d, const RefRemap& r) { detail::PlainCopy(s, d, r); }
};

template <>
struct FieldCodec<Color> {
    static std::string Name() { return "Color [r, g, b, a] in 0..1"; }
    static bool Read(Color& out, const Json& j, LoadContext& ctx) {
        // Alpha starts at 1 and stays there when the file gives three numbers: [1, 0.5, 0] becomes
        // (1, 0.5, 0, 1). Any value other than a three-element array goes to the four-number read,
        // which also reports wrong shapes.
        float f[4] = {0, 0, 0, 1};
        if (j.is_array() && j.size() == 3) {
            if (!detail::ReadFloats(j, f, 3, Name(), ctx))
                return false;
        } else if (!detail::ReadFloats(j, f, 4, Name(), ctx)) {
            return false;
        }
        out = {f[0], f[1], f[2], f[3]};
        return true;
    }
    static Json Write(const Color& v, const DumpContext&) { return Json::array({v.r, v.g, v.b, v.a}); }
    static void Copy(const Color& s, Color& d, const RefRemap& r) { detail::PlainCopy(s, d, r); }
};

template <>
struct FieldCodec<Rect> {
    static std::string Name() { return "Rect [x, y, width, height]"; }
    static bool Read(Rect& out, const Json& j, LoadContext& ctx) {
        float f[4];
        if (!detail::ReadFloats(j, f, 4, Name(), ctx))
            return false;
        out = {f[0], f[1], f[2], f[3]};
        return true;
    }
    static Json Write(const Rect& v, const DumpContext&) { return Json::array({v.x, v.y, v.width, v.height}); }
    static void Copy(const Rect& s, Rect& d, const RefRemap& r) { detail::PlainCopy(s, d, r); }
};

/// Bounds as {"center": [..], "size": [..]}.
template <>
struct FieldCodec<Bounds> {
    static std::string Name() { return "Bounds {center, size}"; }
    static bool Read(Bounds& out, const Json& j, LoadContext& ctx) {
        // Both keys must be known to exist, because operator[] on a const JSON object may not be
        // used with a missing one. Other keys are ignored.
        if (!j.is_object() || !j.contains("center") || !j.contains("size"))
            return ctx.Expected(Name(), j);
        Vector3 c, s;
        ctx.PushPath("center");
        const bool ok = FieldCodec<Vector3>::Read(c, j["center"], ctx);
        // Popped before the result is examined, so that a failed read also leaves the context's
        // path as it was.
        ctx.PopPath();
        if (!ok)
            return false;
        ctx.PushPath("size");
        const bool ok2 = FieldCodec<Vector3>::Read(s, j["size"], ctx);
        ctx.PopPath();
        if (!ok2)
            return false;
        // Set only when both parts are read, so a bad size never leaves a new centre beside an old
        // size.
        out = Bounds(c, s);
        return true;
    }
    static Json Write(const Bounds& v, const DumpContext& ctx) {
        return Json{{"center", FieldCodec<Vector3>::Write(v.center, ctx)},
                    {"size", FieldCodec<Vector3>::Write(v.Size(), ctx)}};
    }
    static void Copy(const Bounds& s, Bounds& d, const RefRemap& r) { detail::PlainCopy(s, d, r); }
};

/// A node reference: a path inside the same file, or null.
template <>
struct FieldCodec<Handle<Node>> {
    static std::string Name() { return "node path (string) or null"; }
    static bool Read(Handle<Node>& out, const Json& j, LoadContext& ctx) {
        if (j.is_null()) {
            out.Reset();
            return true;
        }
        if (!j.is_string())
            return ctx.Expected(Name(), j);
        // Success here means only that the value is a string, not that such a node exists. Until
        // the callback runs, `out` keeps its former value.
        Handle<Node>* slot = &out;
        ctx.DeferNodeRef(j.get<std::string>(), [slot](Node& n, LoadContext&) {
            *slot = Handle<Node>(n);
            return true;
        });
        return true;
    }
    static Json Write(const Handle<Node>& v, const DumpContext& ctx) {
        return v.Get() ? Json(ctx.PathOf(v.Get())) : Json(nullptr);
    }
    static void Copy(const Handle<Node>& s, Handle<Node>& d, const RefRemap& remap) {
        // The remap is given the source's node and supplies the pointer for the copy, null
        // included.
        d = Handle<Node>(static_cast<Node*>(remap.Map(s.Get())));
    }
};

/// A component reference: the path of its node; the component is that node's first of the field's type.
template <class T>
struct FieldCodec<Handle<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static std::string Name() { return "node path (string) or null, of a node with the referenced component"; }
    static bool Read(Handle<T>& out, const Json& j, LoadContext& ctx) {
        if (j.is_null()) {
            out.Reset();
            return true;
        }
        if (!j.is_string())
            return ctx.Expected(Name(), j);
        Handle<T>* slot = &out;
        // The callback keeps its own copy of the path for its message, as `j` and this function's
        // locals may be gone when it runs.
        const std::string path = j.get<std::string>();
        ctx.DeferNodeRef(path, [slot, path](Node& n, LoadContext& c) {
            T* comp = n.GetComponent<T>();
            if (!comp) {
                // Looked up only for the message. If the registry does not know the type, it
                // reads: node "a/b" has no such component.
                const ComponentType* type = TypeRegistry::Global().Find(std::type_index(typeid(T)));
                return c.Fail("node \"" + path + "\" has no " + (type ? type->name : std::string("such")) +
                              " component");
            }
            *slot = Handle<T>(comp);
            return true;
        });
        return true;
    }
    static Json Write(const Handle<T>& v, const DumpContext& ctx) {
        // Only the node's path is written, so a reference to the second component of this type on
        // a node reads back as the first.
        return v.Get() ? Json(ctx.PathOf(&v.Get()->GetNode())) : Json(nullptr);
    }
    static void Copy(const Handle<T>& s, Handle<T>& d, const RefRemap& remap) {
        d = Handle<T>(static_cast<T*>(remap.Map(s.Get())));
    }
};

/// A mesh resource, by name below assets/resources (or a built-in primitive such as "builtin:cube").
template <>
struct FieldCodec<std::shared_ptr<Mesh>> {
    static std::string Name() { return "mesh resource name (string) or null"; }
    static bool Read(std::shared_ptr<Mesh>& out, const Json& j, LoadContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return true;
        }
        if (!j.is_string())
            return ctx.Expected(Name(), j);
        // A name that yields no mesh fails the read, and `out` is empty by then; an intentionally
        // empty field is written as null in the file.
        out = ctx.LoadMesh(j.get<std::string>());
        return out != nullptr;
    }
    /// A mesh made at run time (a slice's piece) has no resource to name: it is written as null.
    static Json Write(const std::shared_ptr<Mesh>& v, const DumpContext&) {
        return v && !v->resource.empty() ? Json(v->resource) : Json(nullptr);
    }
    // Copies the pointer, not the mesh: template and copy share one object, and a change made to
    // it through either shows in both.
    static void Copy(const std::shared_ptr<Mesh>& s, std::shared_ptr<Mesh>& d, const RefRemap&) { d = s; }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static std::string Name() { return "list of " + FieldCodec<T>::Name(); }
    static bool Read(std::vector<T>& out, const Json& j, LoadContext& ctx) {
        if (!j.is_array())
            return ctx.Expected(Name(), j);
        // Deferred references keep pointers into the list: size it once, never reallocate afterwards.
        out.clear();
        out.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            // The index counts from 0, so a fault in the third element is reported under "2".
            ctx.PushPath(std::to_string(i));
            const bool ok = FieldCodec<T>::Read(out[i], j[i], ctx);
            ctx.PopPath();
            // The first bad element ends the read. The list keeps its full size, with the elements
            // before it filled and those after it still default-constructed.
            if (!ok)
                return false;
        }
        return true;
    }
    static Json Write(const std::vector<T>& v, const DumpContext& ctx) {
        // Begins as an array so that an empty list is dumped as [] and not as null.
        Json a = Json::array();
        for (const auto& e : v)
            a.push_back(FieldCodec<T>::Write(e, ctx));
        return a;
    }
    static void Copy(const std::vector<T>& s, std::vector<T>& d, const RefRemap& remap) {
        // Makes the target as long as the source, dropping surplus entries; each element then goes
        // through its own codec, so that handles in a list are remapped too.
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i)
            FieldCodec<T>::Copy(s[i], d[i], remap);
    }
};

} // namespace engine
