#pragma once

#include "engine/scene/TypeRegistry.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Mesh;
class Node;
class World;

/// Why a file was refused: the file, the JSON path inside it, what was expected and what was found.
struct LoadError {
    std::string file;
    std::string jsonPath;
    std::string message;
    /// Full one-line text: "file: at /nodes/0/components/1/radius: expected int, found string \"x\"".
    std::string ToString() const;
};

/// Reads values for the field codecs: tracks the JSON path for messages, collects the first error and defers
/// references until every node of the file exists.
class LoadContext {
public:
    LoadContext(std::string file, World& world) : file_(std::move(file)), world_(&world) {}

    World& GetWorld() const { return *world_; }
    const std::string& File() const { return file_; }

    void PushPath(std::string segment) { path_.push_back(std::move(segment)); }
    void PopPath() { path_.pop_back(); }
    std::string JsonPath() const;

    /// Records the first error at the current JSON path; returns false for convenient `return ctx.Fail(...)`.
    bool Fail(std::string message);
    /// "expected <what>, found <json kind and value>".
    bool Expected(const std::string& what, const Json& found);
    bool Failed() const { return failed_; }
    const LoadError& Error() const { return error_; }

    /// A node path inside the file ("Root/Child/Grandchild"); `bind` receives the node once all nodes exist.
    void DeferNodeRef(std::string path, std::function<bool(Node&, LoadContext&)> bind);
    /// Resolves the deferred references against the file's top-level nodes; false on a dangling path.
    bool BindReferences(const std::vector<Node*>& topLevel);

    /// Meshes named in the file, loaded once per name.
    std::shared_ptr<Mesh> LoadMesh(const std::string& name);

    /// Short human text of a JSON value's kind and content, for messages; bounded whatever the value holds.
    static std::string Describe(const Json& v);

private:
    struct Deferred {
        std::string path;
        std::vector<std::string> jsonPath;
        std::function<bool(Node&, LoadContext&)> bind;
    };
    std::string file_;
    World* world_;
    std::vector<std::string> path_;
    bool failed_ = false;
    LoadError error_;
    std::vector<Deferred> deferred_;
};

/// Writes values for state dumps: node references become paths from the top-level nodes.
class DumpContext {
public:
    /// Path of the node from its root ("Root/Child"); "" for none.
    std::string PathOf(const Node* node) const;
};

/// Closest candidate by edit distance, or "" when nothing is near enough to suggest.
std::string SuggestName(const std::string& wrong, const std::vector<std::string>& candidates);

/// A name from a file, quoted for a one-line message: control characters escaped, long names cut short.
std::string Quote(std::string_view text);

/// Parses JSON text that nests arrays and objects no deeper than `maxDepth` (checked first, so that no later
/// recursive walk such as a copy or a dump can exhaust the stack). On failure `error` says why in one line:
/// the syntax error with its place, a number out of range of a double, or the nesting.
bool ParseJson(std::string_view text, int maxDepth, Json* out, std::string* error);

} // namespace engine
