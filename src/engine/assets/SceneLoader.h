#pragma once

#include "engine/assets/LoadContext.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Node;
class World;

/// Outcome of loading a scene or template: the new top-level nodes, or the error that refused the file whole.
struct LoadResult {
    bool ok = false;
    LoadError error;
    std::vector<Node*> nodes;
    explicit operator bool() const { return ok; }
};

/// Limits on what a file may hold, so that a hostile or broken file cannot exhaust memory or the stack.
struct LoadLimits {
    int maxDepth = 32;
    int maxNodes = 200000;
    int maxTemplateNesting = 8;
    /// JSON levels a file may nest: a node level costs about four (node, children, array, components).
    int JsonDepth() const { return maxDepth * 4 + 8; }
};

/// Reads scene and template files (docs/file-formats.md) into a world. A file that cannot be read, parsed or bound
/// is refused whole: nothing of it enters the world.
class SceneLoader {
public:
    /// Loads the text of a scene file; `fileLabel` names it in messages. Creation handlers run before it returns.
    static LoadResult LoadText(World& world, std::string_view text, const std::string& fileLabel,
                               Node* parent = nullptr, LoadLimits limits = {});
    static LoadResult LoadFile(World& world, const std::string& path, Node* parent = nullptr);
    /// assets/scenes/<name>.json.
    static LoadResult LoadScene(World& world, const std::string& name);
    /// Copies the template resources/<name>.json (exactly one top-level node) under `parent`.
    static LoadResult InstantiateTemplate(World& world, const std::string& name, Node* parent = nullptr);

    /// A state dump in the scene file's shape: every node with its pose and every registered field.
    static Json Dump(const World& world);
    static Json DumpNode(const Node& node);
};

} // namespace engine
