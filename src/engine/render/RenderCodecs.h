/*
 * Lets sprite and material fields be read from JSON, written back and copied. Null is a valid
 * value that clears the field; a Read that fails reports through the LoadContext and returns
 * false. The material codec passes each known key to the codec of its type, a texture going
 * through the sprite codec, and both Copy methods share the pointer rather than duplicate the
 * object.
 */
#pragma once

#include "engine/assets/FieldCodec.h"
#include "engine/render/ImageFiles.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"

namespace engine {

/// A sprite resource by name (sprites/<name>.png), or null.
template <>
struct FieldCodec<SpritePtr> {
    static std::string Name() { return "sprite resource name (string) or null"; }
    static bool Read(SpritePtr& out, const Json& j, LoadContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return true;
        }
        if (!j.is_string())
            return ctx.Expected(Name(), j);
        std::string error;
        out = LoadSprite(j.get<std::string>(), &error);
        // A failed load has already set out to null here; LoadSprite's message becomes the load
        // error.
        return out ? true : ctx.Fail(error);
    }
    // Only the name goes out, or null for no sprite: the two forms that Read accepts.
    static Json Write(const SpritePtr& v, const DumpContext&) { return v ? Json(v->name) : Json(nullptr); }
    static void Copy(const SpritePtr& s, SpritePtr& d, const RefRemap&) { d = s; }
};

/// A material written inline: {"name", "color", "texture" (sprite name), "lit", "transparent"}. Copies share it;
/// renderers copy on first write.
template <>
struct FieldCodec<MaterialPtr> {
    static std::string Name() { return "material object {name, color, texture, lit, transparent}"; }
    static bool Read(MaterialPtr& out, const Json& j, LoadContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return true;
        }
        if (!j.is_object())
            return ctx.Expected(Name(), j);
        // Filled apart from out, so a failure on any key leaves the caller's material as it was.
        // Keys left out keep the defaults of Material: {} gives a white, lit one without texture.
        auto m = std::make_shared<Material>();
        for (const auto& [key, value] : j.items()) {
            ctx.PushPath(key);
            bool ok = true;
            if (key == "name")
                ok = FieldCodec<std::string>::Read(m->name, value, ctx);
            else if (key == "color")
                ok = FieldCodec<Color>::Read(m->color, value, ctx);
            else if (key == "lit")
                ok = FieldCodec<bool>::Read(m->lit, value, ctx);
            else if (key == "transparent")
                ok = FieldCodec<bool>::Read(m->transparent, value, ctx);
            else if (key == "texture") {
                SpritePtr s;
                // A texture is given by sprite name, and just the sprite's texture is kept; null
                // leaves the material untextured.
                ok = FieldCodec<SpritePtr>::Read(s, value, ctx);
                if (ok && s)
                    m->texture = s->texture;
            } else {
                // A misspelt key such as "colour" stops the load instead of being silently
                // ignored.
                ok = ctx.Fail("unknown material key \"" + key + "\" (name, color, texture, lit, transparent)");
            }
            if (!ok)
                return false;
            ctx.PopPath();
        }
        out = std::move(m);
        return true;
    }
    static Json Write(const MaterialPtr& v, const DumpContext& ctx) {
        if (!v)
            return nullptr;
        Json j;
        j["name"] = v->name;
        j["color"] = FieldCodec<Color>::Write(v->color, ctx);
        j["lit"] = v->lit;
        j["transparent"] = v->transparent;
        return j;
    }
    static void Copy(const MaterialPtr& s, MaterialPtr& d, const RefRemap&) { d = s; }
};

} // namespace engine
