#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The debug log: one line per entry (line breaks are folded into spaces). Kept in memory for tests and tools,
/// and echoed to stderr when asked.
class Log {
public:
    enum class Level { Info, Warning, Error };
    struct Entry {
        Level level;
        std::string text;
    };

    void Info(std::string_view text) { Write(Level::Info, text); }
    void Warning(std::string_view text) { Write(Level::Warning, text); }
    void Error(std::string_view text) { Write(Level::Error, text); }
    void Write(Level level, std::string_view text);

    const std::vector<Entry>& Entries() const { return entries_; }
    /// True when some line contains `fragment`.
    bool Contains(std::string_view fragment) const;
    void Clear() { entries_.clear(); }
    void SetEcho(bool echo) { echo_ = echo; }
    /// Oldest lines are dropped beyond this many, so that a long run cannot grow without bound.
    void SetCapacity(size_t lines) { capacity_ = lines; }

private:
    std::vector<Entry> entries_;
    bool echo_ = false;
    size_t capacity_ = 10000;
};

} // namespace engine
