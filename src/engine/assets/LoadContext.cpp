/*
 * Tracks where in a JSON file the loader stands, so that a refusal can name both the place and the
 * reason. Callers push and pop path segments as they descend; Fail stamps the current path onto
 * the first error and returns false for them to pass up. Node references wait in a queue, each
 * with its own path, until BindReferences resolves them against the finished nodes. ParseJson
 * limits nesting before the parser runs, while Quote and SuggestName shape the messages.
 */
#include "engine/assets/LoadContext.h"

#include "engine/assets/Resources.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <unordered_map>

namespace engine {

std::string LoadError::ToString() const {
    std::string out = file;
    if (!jsonPath.empty())
        out += ": at " + jsonPath;
    return out + ": " + message;
}

std::string LoadContext::JsonPath() const {
    std::string out;
    for (const auto& s : path_) {
        // Keys come from the file: escaped and cut short like quoted names, so that the path stays one short line.
        const std::string quoted = Quote(s);
        out += "/" + quoted.substr(1, quoted.size() - 2);
    }
    return out.empty() ? "/" : out;
}

// The first error is kept, with the path as it is at the call, so callers must report before they
// pop their segment.
bool LoadContext::Fail(std::string message) {
    if (!failed_) {
        failed_ = true;
        error_ = {file_, JsonPath(), std::move(message)};
    }
    return false;
}

std::string LoadContext::Describe(const Json& v) {
    // Only scalars are written out: serialising a container would walk all of it, however large or deep.
    switch (v.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return v.get<bool>() ? "bool true" : "bool false";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return "int " + v.dump();
    case Json::value_t::number_float:
        return "float " + v.dump();
    case Json::value_t::string:
        return "string " + Quote(v.get_ref<const std::string&>());
    case Json::value_t::array:
        return "array of " + std::to_string(v.size());
    case Json::value_t::object:
        return "object";
    default:
        return "a value of another kind";
    }
}

bool LoadContext::Expected(const std::string& what, const Json& found) {
    return Fail("expected " + what + ", found " + Describe(found));
}

void LoadContext::DeferNodeRef(std::string path, std::function<bool(Node&, LoadContext&)> bind) {
    deferred_.push_back({std::move(path), path_, std::move(bind)});
}

// Stops at the first reference that fails; the queue is emptied only when all are bound. `bind`
// must not call DeferNodeRef, since growing the queue would invalidate the loop over it.
bool LoadContext::BindReferences(const std::vector<Node*>& topLevel) {
    // Top-level nodes by name, in file order: a file may hold many, and each reference looks one up.
    std::unordered_map<std::string_view, std::vector<Node*>> byName;
    for (Node* r : topLevel)
        byName[r->Name()].push_back(r);
    // Children by name likewise, indexed on first use: the first live child of a name, as Node::Find takes it.
    std::unordered_map<const Node*, std::unordered_map<std::string_view, Node*>> childIndex;
    // Resolves the part of a path after the root, one segment per turn: "Arm/Hand" looks up "Arm"
    // under root, then "Hand" under Arm. A node's index is built once per BindReferences call, so
    // children that a `bind` adds or destroys afterwards go unnoticed.
    auto find = [&](Node* root, std::string_view path) -> Node* {
        Node* cur = root;
        while (!path.empty() && cur) {
            const size_t slash = path.find('/');
            auto [index, fresh] = childIndex.try_emplace(cur);
            if (fresh)
                for (const auto& ch : cur->Children())
                    if (!ch->IsDestroyed())
                        index->second.try_emplace(ch->Name(), ch.get());
            const auto hit = index->second.find(path.substr(0, slash));
            cur = hit == index->second.end() ? nullptr : hit->second;
            path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        }
        // An empty rest never leaves the root, so "Root/" counts as dangling and does not name
        // Root itself.
        return cur == root ? nullptr : cur;
    };
    for (auto& d : deferred_) {
        const auto saved = path_;
        // Errors raised from here on, by `bind` too, must point at the reference, so its stored
        // path stands in until the turn ends.
        path_ = d.jsonPath;
        const std::string& p = d.path;
        const size_t slash = p.find('/');
        const std::string rootName = p.substr(0, slash);
        Node* target = nullptr;
        // Several top-level nodes may share a name: with two named "A" of which only the second
        // has a child "B", "A/B" goes to the second, while plain "A" goes to the first.
        if (auto it = byName.find(rootName); it != byName.end())
            for (Node* r : it->second) {
                target = slash == std::string::npos ? r : find(r, std::string_view(p).substr(slash + 1));
                if (target)
                    break;
            }
        if (!target) {
            std::string msg = "dangling reference " + Quote(p) + ": no such node in this file";
            std::vector<std::string> rootNames;
            for (Node* r : topLevel)
                rootNames.push_back(r->Name());
            // Only the first segment gets a hint. If the closest name equals it, the root exists
            // and a deeper segment is missing, so no hint is added.
            const std::string hint = SuggestName(rootName, rootNames);
            if (!hint.empty() && hint != rootName)
                msg += " (did you mean a path starting with " + Quote(hint) + "?)";
            Fail(msg);
            path_ = saved;
            return false;
        }
        const bool ok = d.bind(*target, *this);
        path_ = saved;
        if (!ok)
            return false;
    }
    deferred_.clear();
    return true;
}

std::shared_ptr<Mesh> LoadContext::LoadMesh(const std::string& name) {
    std::string error;
    auto mesh = Resources::LoadMesh(name, &error);
    if (!mesh)
        Fail(error);
    return mesh;
}

std::string DumpContext::PathOf(const Node* node) const {
    if (!node)
        return "";
    // Parents are reached from the node upwards, so the chain is gathered first and written in
    // reverse.
    std::vector<const Node*> chain;
    for (const Node* n = node; n; n = n->Parent())
        chain.push_back(n);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        out += (out.empty() ? "" : "/") + (*it)->Name();
    return out;
}

namespace {
// Levenshtein distance without regard to case, keeping two rows of the table: after i turns,
// prev[j] is the cost of turning the first i characters of a into the first j of b. "Dor" against
// "door" gives 1, for one insertion.
size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> prev(b.size() + 1), cur(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        prev[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        cur[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t sub = prev[j - 1] + (std::tolower(a[i - 1]) == std::tolower(b[j - 1]) ? 0 : 1);
            cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, sub});
        }
        std::swap(prev, cur);
    }
    return prev[b.size()];
}
} // namespace

std::string SuggestName(const std::string& wrong, const std::vector<std::string>& candidates) {
    std::string best;
    // Starts one above the largest distance accepted, since the test below is strict: 6 characters
    // allow 2 changes, 12 allow 4. On a tie the earlier candidate stays.
    size_t bestDistance = std::max<size_t>(2, wrong.size() / 3) + 1;
    for (const auto& c : candidates) {
        // The distance is at least the difference in length: skip the quadratic comparison of a long name.
        const size_t lengthGap = wrong.size() > c.size() ? wrong.size() - c.size() : c.size() - wrong.size();
        if (lengthGap >= bestDistance)
            continue;
        const size_t d = EditDistance(wrong, c);
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

std::string Quote(std::string_view text) {
    constexpr size_t kMaxBytes = 40;
    size_t cut = text.size();
    if (cut > kMaxBytes) {
        cut = kMaxBytes;
        // Back up to the start of a UTF-8 sequence so that the cut text stays valid.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
    }
    // Dumping as a JSON string adds the quotes and the escapes. `replace` matters because the
    // default handler throws on invalid UTF-8.
    std::string out = Json(std::string(text.substr(0, cut))).dump(-1, ' ', false, Json::error_handler_t::replace);
    if (cut < text.size())
        out.insert(out.size() - 1, "...");
    return out;
}

bool ParseJson(std::string_view text, int maxDepth, Json* out, std::string* error) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        // Brackets inside a string do not nest, and an escaped quote does not end the string: in
        // "a\"[" the bracket is still text.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '{' || c == '[') {
            // With maxDepth 2, "[[[" is refused at the third bracket. A stray closer can take the
            // count below zero, but the parser gets no further than that closer.
            if (++depth > maxDepth) {
                *error =
                    "JSON nested too deeply (more than " + std::to_string(maxDepth) + " levels of arrays and objects)";
                return false;
            }
        } else if (c == '}' || c == ']')
            --depth;
    }
    try {
        *out = Json::parse(text);
    } catch (const Json::exception& e) {
        std::string what = e.what();
        if (const auto p = what.find("] "); p != std::string::npos)
            what = what.substr(p + 2);
        // The message quotes the token it stopped at, which can be as long as the file.
        if (what.size() > 160)
            what = what.substr(0, 157) + "...";
        *error = "not valid JSON: " + what;
        return false;
    }
    return true;
}

} // namespace engine
