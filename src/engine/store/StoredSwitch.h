#pragma once

#include "engine/core/Event.h"
#include "engine/store/KeyValueStore.h"

#include <functional>
#include <string>

namespace engine {

class Log;

/// An on/off setting kept in the store under one key (1 = on, anything else = off, on when absent; a value other than
/// 0 or 1 is logged). The store is read on first use only; every change is written as 1 or 0 and then told to the
/// subscribers.
class StoredSwitch {
public:
    explicit StoredSwitch(std::string key) : key_(std::move(key)) {}

    bool Get(KeyValueStore& store, Log& log);
    void Set(KeyValueStore& store, bool value);
    void Toggle(KeyValueStore& store, Log& log) { Set(store, !Get(store, log)); }
    /// Subscribes and, for a callback that is not empty, calls it at once with the current state.
    EventToken Bind(KeyValueStore& store, Log& log, std::function<void(bool)> callback);
    void Unbind(EventToken token) { onSwitch_.Remove(token); }
    /// Forgets the cached state and the subscribers, as at the start of a run.
    void Reset();
    const std::string& Key() const { return key_; }

private:
    std::string key_;
    Event<bool> onSwitch_;
    bool value_ = false;
    bool read_ = false;
};

} // namespace engine
