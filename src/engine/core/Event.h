#pragma once

#include <cstdint>
#include <functional>
#include <memory>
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
        entries_.push_back(std::make_unique<Entry>(Entry{token, std::move(h)}));
        return token;
    }
    /// Removes the handler of `token`; unknown tokens are ignored.
    /// During a raise the handler is only marked: it may be the one running, and goes when the raise ends.
    void Remove(EventToken token) {
        for (auto& e : entries_)
            if (e->token == token)
                e->token = 0;
        if (raising_ == 0)
            Compact();
    }
    void Clear() {
        for (auto& e : entries_)
            e->token = 0;
        if (raising_ == 0)
            entries_.clear();
    }
    bool HasSubscribers() const {
        for (const auto& e : entries_)
            if (e->token != 0)
                return true;
        return false;
    }
    int Count() const {
        int n = 0;
        for (const auto& e : entries_)
            n += e->token != 0 ? 1 : 0;
        return n;
    }
    void Invoke(Args... args) {
        ++raising_;
        const size_t count = entries_.size();
        for (size_t i = 0; i < count; ++i) {
            // Entries live on the heap, so a handler subscribing more during the raise cannot move the one running.
            Entry& e = *entries_[i];
            if (e.token != 0)
                e.handler(args...);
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
        std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->token == 0; });
    }
    std::vector<std::unique_ptr<Entry>> entries_;
    EventToken lastToken_ = 0;
    int raising_ = 0;
};

} // namespace engine
