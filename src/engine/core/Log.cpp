#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

void Log::Write(Level level, std::string_view text) {
    std::string line(text);
    for (char& c : line)
        if (c == '\n' || c == '\r')
            c = ' ';
    if (echo_) {
        const char* prefix = level == Level::Error ? "error: " : (level == Level::Warning ? "warning: " : "");
        std::fprintf(stderr, "%s%s\n", prefix, line.c_str());
    }
    if (entries_.size() >= capacity_ && !entries_.empty())
        entries_.erase(entries_.begin(), entries_.begin() + static_cast<long>(entries_.size() / 2));
    entries_.push_back({level, std::move(line)});
}

bool Log::Contains(std::string_view fragment) const {
    for (const auto& e : entries_)
        if (e.text.find(fragment) != std::string::npos)
            return true;
    return false;
}

} // namespace engine
