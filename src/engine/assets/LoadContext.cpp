#include "engine/assets/LoadContext.h"

#include "engine/assets/Resources.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

std::string LoadError::ToString() const {
    std::string out = file;
    if (!jsonPath.empty())
        out += ": at " + jsonPath;
    return out + ": " + message;
}

std::string LoadContext::JsonPath() const {
    std::string out;
    for (const auto& s : path_)
        out += "/" + s;
    return out.empty() ? "/" : out;
}

bool LoadContext::Fail(std::string message) {
    if (!failed_) {
        failed_ = true;
        error_ = {file_, JsonPath(), std::move(message)};
    }
    return false;
}

std::string LoadContext::Describe(const Json& v) {
    std::string text = v.dump();
    if (text.size() > 40)
        text = text.substr(0, 37) + "...";
    switch (v.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "bool " + text;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return "int " + text;
    case Json::value_t::number_float:
        return "float " + text;
    case Json::value_t::string:
        return "string " + text;
    case Json::value_t::array:
        return "array of " + std::to_string(v.size());
    case Json::value_t::object:
        return "object";
    default:
        return text;
    }
}

bool LoadContext::Expected(const std::string& what, const Json& found) {
    return Fail("expected " + what + ", found " + Describe(found));
}

void LoadContext::DeferNodeRef(std::string path, std::function<bool(Node&, LoadContext&)> bind) {
    deferred_.push_back({std::move(path), path_, std::move(bind)});
}

bool LoadContext::BindReferences(const std::vector<Node*>& topLevel) {
    for (auto& d : deferred_) {
        const auto saved = path_;
        path_ = d.jsonPath;
        const std::string& p = d.path;
        const size_t slash = p.find('/');
        const std::string rootName = p.substr(0, slash);
        Node* target = nullptr;
        std::vector<std::string> rootNames;
        for (Node* r : topLevel) {
            rootNames.push_back(r->Name());
            if (r->Name() == rootName) {
                target = slash == std::string::npos ? r : r->Find(p.substr(slash + 1));
                if (target)
                    break;
            }
        }
        if (!target) {
            std::string msg = "dangling reference \"" + p + "\": no such node in this file";
            const std::string hint = SuggestName(rootName, rootNames);
            if (!hint.empty() && hint != rootName)
                msg += " (did you mean a path starting with \"" + hint + "\"?)";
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
    std::vector<const Node*> chain;
    for (const Node* n = node; n; n = n->Parent())
        chain.push_back(n);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        out += (out.empty() ? "" : "/") + (*it)->Name();
    return out;
}

namespace {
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
    size_t bestDistance = std::max<size_t>(2, wrong.size() / 3) + 1;
    for (const auto& c : candidates) {
        const size_t d = EditDistance(wrong, c);
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

} // namespace engine
