/*
 * Builds node trees from scene and template JSON, and writes live nodes back in the same layout.
 * LoadScene resolves a name, LoadFile reads the file and LoadText parses it; these and
 * InstantiateTemplate all end in Build, which runs a Builder between the world's BeginConstruction
 * and EndConstruction. The Builder stops at the first error and keeps a path of JSON keys in the
 * LoadContext to say where it was. Each template gets a nested Builder that shares the node count
 * and hands its nodes up, so that Build can discard everything a failed load created.
 */
#include "engine/assets/SceneLoader.h"

#include "engine/assets/FieldCodec.h"
#include "engine/assets/Resources.h"
#include "engine/scene/World.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <unordered_set>

namespace engine {

namespace {

// These are the accepted keys as well as the source of spelling hints. A new node key must be
// added here and read in BuildNode, or files that use it are refused.
const std::vector<std::string> kNodeKeys = {"name",  "tag",        "active",   "position", "rotation",
                                            "scale", "components", "children", "template"};

const char* const kSceneFormat = "cargorun-scene";
// Dump writes this number and CheckFormat accepts no other, so raising it also refuses files that
// state the old version.
constexpr int kSceneVersion = 1;

// Builds the nodes of one file, scene or template. It holds references to the world, the context
// and the counter, so all three must outlive it.
class Builder {
public:
    /// `nodeCount` is shared by the builders of every template copied in the same load, so that nested templates
    /// cannot multiply past the limit.
    Builder(World& world, LoadContext& ctx, LoadLimits limits, int templateDepth, int& nodeCount)
        : world_(world), ctx_(ctx), limits_(limits), templateDepth_(templateDepth), nodeCount_(nodeCount) {}

    // Gives the finished node, or null once the context holds an error. Depth is counted within
    // one file: top-level nodes are at 1, a node at exactly maxDepth is allowed, and a template's
    // root starts again at 1.
    Node* BuildNode(const Json& j, Node* parent, int depth) {
        if (depth > limits_.maxDepth) {
            ctx_.Fail("nodes nested deeper than " + std::to_string(limits_.maxDepth) + " levels");
            return nullptr;
        }
        if (!j.is_object()) {
            ctx_.Expected("node object", j);
            return nullptr;
        }
        // All keys are checked before the node is created, so a misspelt key is an error and not a
        // setting silently left out.
        for (const auto& [key, value] : j.items()) {
            (void)value;
            if (std::find(kNodeKeys.begin(), kNodeKeys.end(), key) == kNodeKeys.end()) {
                ctx_.PushPath(key);
                std::string msg = "unknown node key " + Quote(key);
                const std::string hint = SuggestName(key, kNodeKeys);
                if (!hint.empty())
                    msg += " (did you mean \"" + hint + "\"?)";
                ctx_.Fail(msg);
                return nullptr;
            }
        }
        Node* node = nullptr;
        // The template comes first because the other keys are applied on top of it: "name", "tag"
        // or "position" replace its values, and "children" are added beside its own.
        if (j.contains("template")) {
            ctx_.PushPath("template");
            node = BuildTemplate(j["template"], parent);
            ctx_.PopPath();
            if (!node)
                return nullptr;
        }
        std::string name;
        if (j.contains("name")) {
            ctx_.PushPath("name");
            const bool ok = FieldCodec<std::string>::Read(name, j["name"], ctx_);
            ctx_.PopPath();
            if (!ok)
                return nullptr;
        } else if (!node) {
            ctx_.Fail("node without a \"name\"");
            return nullptr;
        }
        if (!node) {
            // A node copied from a template was counted by the template's builder.
            if (++nodeCount_ > limits_.maxNodes) {
                ctx_.Fail("more than " + std::to_string(limits_.maxNodes) + " nodes (templates included)");
                return nullptr;
            }
            node = &world_.CreateNode(name, parent);
        } else if (j.contains("name"))
            node->SetName(name);
        // Listed before the keys below are read, since any of them can fail and Build discards
        // only what it finds in this list.
        built_.push_back(node);

        // The chain stops at the first key that fails. A key that is absent passes and leaves the
        // value the node already has, from its template or from its creation.
        if (!ReadKey<std::string>(j, "tag", [&](const std::string& v) { node->SetTag(v); }) ||
            !ReadKey<bool>(j, "active", [&](bool v) { node->SetActive(v); }) ||
            !ReadKey<Vector3>(j, "position", [&](Vector3 v) { node->SetLocalPosition(v); }) ||
            !ReadKey<Quaternion>(j, "rotation", [&](Quaternion v) { node->SetLocalRotation(v); }) ||
            !ReadKey<Vector3>(j, "scale", [&](Vector3 v) { node->SetLocalScale(v); }))
            return nullptr;

        if (j.contains("components")) {
            ctx_.PushPath("components");
            const Json& comps = j["components"];
            if (!comps.is_array()) {
                ctx_.Expected("array of components", comps);
                return nullptr;
            }
            for (size_t i = 0; i < comps.size(); ++i) {
                // On success each push needs its pop, or later errors would name the wrong place.
                // A failing return may leave the key pushed, because nothing more is read after
                // it.
                ctx_.PushPath(std::to_string(i));
                if (!BuildComponent(comps[i], *node))
                    return nullptr;
                ctx_.PopPath();
            }
            ctx_.PopPath();
        }
        if (j.contains("children")) {
            ctx_.PushPath("children");
            const Json& kids = j["children"];
            if (!kids.is_array()) {
                ctx_.Expected("array of child nodes", kids);
                return nullptr;
            }
            for (size_t i = 0; i < kids.size(); ++i) {
                ctx_.PushPath(std::to_string(i));
                if (!BuildNode(kids[i], node, depth + 1))
                    return nullptr;
                ctx_.PopPath();
            }
            ctx_.PopPath();
        }
        return node;
    }

private:
    // Decodes an optional key and calls apply only if that worked. True means "absent or applied",
    // so false always stands for an error.
    template <class T, class F>
    bool ReadKey(const Json& j, const char* key, F apply) {
        if (!j.contains(key))
            return true;
        ctx_.PushPath(key);
        T value{};
        const bool ok = FieldCodec<T>::Read(value, j[key], ctx_);
        ctx_.PopPath();
        if (ok)
            apply(value);
        return ok;
    }

    bool BuildComponent(const Json& j, Node& node) {
        if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
            return ctx_.Expected("component object with a \"type\" string", j);
        const std::string typeName = j["type"].get<std::string>();
        const ComponentType* type = TypeRegistry::Global().Find(typeName);
        if (!type) {
            ctx_.PushPath("type");
            std::string msg = "unknown component " + Quote(typeName);
            const std::string hint = SuggestName(typeName, TypeRegistry::Global().Names());
            if (!hint.empty())
                msg += " (did you mean \"" + hint + "\"?)";
            return ctx_.Fail(msg);
        }
        // The component is added before its fields are read, as they are read straight into it. If
        // one fails, the half-filled component goes away with its discarded node. Fields the file
        // leaves out keep the values the component was created with.
        Component& c = type->add(node);
        for (const auto& [key, value] : j.items()) {
            if (key == "type")
                continue;
            ctx_.PushPath(key);
            // Handled before the field lookup because it belongs to every component and not to a
            // type's field list; for the same reason it is added by hand to the hint names below.
            if (key == "enabled") {
                bool enabled = true;
                if (!FieldCodec<bool>::Read(enabled, value, ctx_))
                    return false;
                c.SetEnabled(enabled);
                ctx_.PopPath();
                continue;
            }
            const FieldInfo* field = type->FindField(key);
            if (!field) {
                std::vector<std::string> names{"enabled"};
                for (const auto& f : type->fields)
                    names.push_back(f.name);
                std::string msg = "unknown field " + Quote(key) + " of " + typeName;
                const std::string hint = SuggestName(key, names);
                if (!hint.empty())
                    msg += " (did you mean \"" + hint + "\"?)";
                return ctx_.Fail(msg);
            }
            if (!field->read(c, value, ctx_))
                return false;
            ctx_.PopPath();
        }
        return true;
    }

    Node* BuildTemplate(const Json& j, Node* parent) {
        if (!j.is_string()) {
            ctx_.Expected("template resource name (string)", j);
            return nullptr;
        }
        // The first file is at depth 0, so a limit of 3 allows three templates inside one another
        // and refuses the fourth. The node limit could not stop a template whose root copies
        // itself, since that recursion comes before any node is counted.
        if (templateDepth_ + 1 > limits_.maxTemplateNesting) {
            ctx_.Fail("templates nested deeper than " + std::to_string(limits_.maxTemplateNesting) +
                      " (a template that includes itself?)");
            return nullptr;
        }
        const std::string name = j.get<std::string>();
        std::string path, error;
        auto json = Resources::LoadTemplateJson(name, &path, &error);
        if (!json) {
            ctx_.Fail(error);
            return nullptr;
        }
        // A context of its own makes the error name the template's file and the place in it; the
        // outer context then wraps that text with the place where the template was used.
        LoadContext inner(path, world_);
        Builder nested(world_, inner, limits_, templateDepth_ + 1, nodeCount_);
        std::vector<Node*> roots;
        if (!nested.BuildFile(*json, parent, roots) || roots.size() != 1) {
            // BuildFile may have succeeded with no root or with several, and then there is no
            // error yet to pass on.
            if (!inner.Failed())
                inner.Fail("a template must hold exactly one top-level node");
            ctx_.Fail("in template " + Quote(name) + ": " + inner.Error().ToString());
            // The nested builder ends with this call, so its nodes are handed up even on failure.
            // The roots would not do: a top-level node that failed halfway is not among them.
            for (Node* n : nested.built_)
                built_.push_back(n);
            return nullptr;
        }
        for (Node* n : nested.built_)
            built_.push_back(n);
        return roots.front();
    }

public:
    // Builds all top-level nodes under the given parent and appends them to roots. Keys, format
    // and version are checked first, so a file refused for those has created nothing.
    bool BuildFile(const Json& root, Node* parent, std::vector<Node*>& roots) {
        if (!root.is_object() || !root.contains("nodes"))
            return ctx_.Expected("object with a \"nodes\" array", root);
        for (const auto& [key, value] : root.items()) {
            (void)value;
            if (key != "nodes" && key != "format" && key != "version") {
                ctx_.PushPath(key);
                return ctx_.Fail("unknown key " + Quote(key) + " (a file holds \"format\", \"version\" and \"nodes\")");
            }
        }
        if (!CheckFormat(root))
            return false;
        ctx_.PushPath("nodes");
        const Json& nodes = root["nodes"];
        if (!nodes.is_array())
            return ctx_.Expected("array of nodes", nodes);
        for (size_t i = 0; i < nodes.size(); ++i) {
            ctx_.PushPath(std::to_string(i));
            Node* n = BuildNode(nodes[i], parent, 1);
            if (!n)
                return false;
            roots.push_back(n);
            ctx_.PopPath();
        }
        ctx_.PopPath();
        // Binding waits until all nodes of this file exist. Each template does this for its own
        // roots, before the file that uses it goes on.
        return ctx_.BindReferences(roots);
    }

    // Every node created for this file and the templates in it. Public because Build and the outer
    // builder read it after a failure.
    std::vector<Node*> built_;

private:
    // Both keys may be left out (hand-written fixtures); when given they must name this format at a version this
    // code reads, so that a newer file is refused rather than half understood.
    bool CheckFormat(const Json& root) {
        if (root.contains("format")) {
            const Json& format = root["format"];
            // The type test must come first: get_ref throws on a value that is not a string.
            if (!format.is_string() || format.get_ref<const std::string&>() != kSceneFormat) {
                ctx_.PushPath("format");
                return ctx_.Expected(std::string("\"") + kSceneFormat + "\"", format);
            }
        }
        if (root.contains("version")) {
            const Json& version = root["version"];
            ctx_.PushPath("version");
            if (!version.is_number_integer())
                return ctx_.Expected("version " + std::to_string(kSceneVersion) + " (int)", version);
            // A huge unsigned number needs its own comparison: 18446744073709551615 read as a
            // signed 64-bit integer becomes -1 and would not look newer.
            const bool newer = version.is_number_unsigned() ? version.get<std::uint64_t>() > kSceneVersion
                                                            : version.get<std::int64_t>() > kSceneVersion;
            if (newer)
                return ctx_.Fail("version " + version.dump() + " is newer than this game reads (" +
                                 std::to_string(kSceneVersion) + "); it needs a newer cargorun");
            // Catches what is neither newer nor current, such as 0 or -3.
            if (version.get<std::int64_t>() != kSceneVersion)
                return ctx_.Expected("version " + std::to_string(kSceneVersion), version);
            ctx_.PopPath();
        }
        return true;
    }

    World& world_;
    LoadContext& ctx_;
    LoadLimits limits_;
    int templateDepth_;
    int& nodeCount_;
};

// Runs one whole load. BeginConstruction must be matched by one EndConstruction on both the
// failing and the successful way out.
LoadResult Build(World& world, const Json& json, const std::string& fileLabel, Node* parent, LoadLimits limits) {
    LoadResult result;
    LoadContext ctx(fileLabel, world);
    world.BeginConstruction();
    int nodeCount = 0;
    Builder builder(world, ctx, limits, 0, nodeCount);
    std::vector<Node*> roots;
    const bool ok = builder.BuildFile(json, parent, roots);
    if (!ok) {
        // Free the partial tree before any creation handler can see it, all at once: one discard per top-level
        // node would make refusing a large file quadratic.
        const std::unordered_set<const Node*> built(builder.built_.begin(), builder.built_.end());
        std::vector<Node*> partialRoots;
        // Picks the tops of the partial tree: nodes without a parent, or whose parent was not
        // built here, as when loading below an existing node. The set keeps this lookup cheap for
        // large files.
        for (Node* n : builder.built_)
            if (!n->Parent() || built.count(n->Parent()) == 0)
                partialRoots.push_back(n);
        world.DiscardUnawakened(partialRoots);
        world.EndConstruction();
        result.error = ctx.Error();
        return result;
    }
    world.EndConstruction();
    result.ok = true;
    result.nodes = std::move(roots);
    return result;
}

} // namespace

LoadResult SceneLoader::LoadText(World& world, std::string_view text, const std::string& fileLabel, Node* parent,
                                 LoadLimits limits) {
    LoadResult result;
    Json json;
    std::string error;
    if (!ParseJson(text, limits.JsonDepth(), &json, &error)) {
        // The middle part, the place inside the JSON, stays empty because nothing was parsed that
        // a path could point into.
        result.error = {fileLabel, "", error};
        return result;
    }
    return Build(world, json, fileLabel, parent, limits);
}

LoadResult SceneLoader::LoadFile(World& world, const std::string& path, Node* parent) {
    std::string text, error;
    if (!Resources::ReadFile(path, &text, &error)) {
        LoadResult r;
        r.error = {path, "", error};
        return r;
    }
    return LoadText(world, text, path, parent);
}

LoadResult SceneLoader::LoadScene(World& world, const std::string& name) {
    std::string path, error;
    if (!Resources::Resolve(name, "scenes", ".json", &path, &error)) {
        LoadResult r;
        // No file path is known yet when the name is refused, so the name itself is the label.
        r.error = {name, "", error};
        return r;
    }
    return LoadFile(world, path);
}

LoadResult SceneLoader::InstantiateTemplate(World& world, const std::string& name, Node* parent) {
    LoadResult result;
    std::string path, error;
    auto json = Resources::LoadTemplateJson(name, &path, &error);
    if (!json) {
        result.error = {name, "", error};
        return result;
    }
    // The template counts as the first file here, at template depth 0, so the templates it copies
    // start at 1.
    result = Build(world, *json, path, parent, {});
    // Build accepts any number of top-level nodes, even an empty array, so the count is checked
    // here. Construction has ended by now, so the nodes are removed with Destroy and not discarded
    // as unawakened.
    if (result.ok && result.nodes.size() != 1) {
        for (Node* n : result.nodes)
            world.Destroy(*n);
        result.ok = false;
        result.nodes.clear();
        result.error = {path, "/nodes", "a template must hold exactly one top-level node"};
    }
    return result;
}

// Writes a node and, by recursion, its children with the keys BuildNode reads. Nodes that came
// from a template are written out in full, with no "template" key, so a dump does not depend on
// the template file.
Json SceneLoader::DumpNode(const Node& node) {
    DumpContext ctx;
    Json j;
    j["name"] = node.Name();
    j["tag"] = node.Tag();
    j["active"] = node.ActiveSelf();
    j["position"] = FieldCodec<Vector3>::Write(node.LocalPosition(), ctx);
    j["rotation"] = FieldCodec<Quaternion>::Write(node.LocalRotation(), ctx);
    j["scale"] = FieldCodec<Vector3>::Write(node.LocalScale(), ctx);
    Json comps = Json::array();
    for (const auto& c : node.Components()) {
        if (c->IsDestroyed())
            continue;
        const ComponentType* type = TypeRegistry::Global().TypeOf(*c);
        // A component whose type is not registered is left out, as the loader would have no name
        // to find it by.
        if (!type)
            continue;
        Json cj;
        cj["type"] = type->name;
        // Written only when false; BuildComponent leaves a component's state alone when the key is
        // missing.
        if (!c->Enabled())
            cj["enabled"] = false;
        for (const auto& f : type->fields)
            cj[f.name] = f.write(*c, ctx);
        comps.push_back(std::move(cj));
    }
    // Empty lists are left out, which the loader reads the same as having none.
    if (!comps.empty())
        j["components"] = std::move(comps);
    Json kids = Json::array();
    for (const auto& ch : node.Children())
        if (!ch->IsDestroyed())
            kids.push_back(DumpNode(*ch));
    if (!kids.empty())
        j["children"] = std::move(kids);
    return j;
}

Json SceneLoader::Dump(const World& world) {
    Json nodes = Json::array();
    for (const auto& r : world.Roots())
        if (!r->IsDestroyed())
            nodes.push_back(DumpNode(*r));
    Json j;
    // The header uses the constants that CheckFormat compares with, so the header of a dump passes
    // that check on loading.
    j["format"] = kSceneFormat;
    j["version"] = kSceneVersion;
    j["nodes"] = std::move(nodes);
    return j;
}

} // namespace engine
