#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

/// Identifies one subscription, for removal.
using EventToken = std::uint64_t;

/// A multicast callback list, called in subscription order. Handlers may subscribe or unsubscribe (themselves
/// included) while the event is being raised: removals take effect at once, additions from the next raise.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    EventToken Add(Handler h) {
        const EventToken token = ++lastToken_;
        entries_.push_back({token, std::move(h)});
        return token;
    }
    /// Removes the handler of `token`; unknown tokens are ignored.
    void Remove(EventToken token) {
        for (auto& e : entries_)
            if (e.token == token) {
                e.token = 0;
                e.handler = nullptr;
            }
        if (raising_ == 0)
            Compact();
    }
    void Clear() {
        for (auto& e : entries_) {
            e.token = 0;
            e.handler = nullptr;
        }
        if (raising_ == 0)
            entries_.clear();
    }
    bool HasSubscribers() const {
        for (const auto& e : entries_)
            if (e.token != 0)
                return true;
        return false;
    }
    int Count() const {
        int n = 0;
        for (const auto& e : entries_)
            n += e.token != 0 ? 1 : 0;
        return n;
    }
    void Invoke(Args... args) {
        ++raising_;
        const size_t count = entries_.size();
        for (size_t i = 0; i < count; ++i) {
            if (entries_[i].token == 0)
                continue;
            // Copy: the handler may remove itself while it runs.
            Handler h = entries_[i].handler;
            h(args...);
        }
        if (--raising_ == 0)
            Compact();
    }
    void operator()(Args... args) { Invoke(args...); }

private:
    struct Entry {
        EventToken token;
        Handler handler;
    };
    void Compact() {
        std::erase_if(entries_, [](const Entry& e) { return e.token == 0; });
    }
    std::vector<Entry> entries_;
    EventToken lastToken_ = 0;
    int raising_ = 0;
};

} // namespace engine
