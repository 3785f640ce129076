#include "engine/store/StoredSwitch.h"

#include "engine/store/StoredInt.h"

namespace engine {

bool StoredSwitch::Get(KeyValueStore& store, Log& log) {
    if (!read_) {
        value_ = ReadStoredInt(store, log, key_, 1, 0, 1) == 1;
        read_ = true;
    }
    return value_;
}

void StoredSwitch::Set(KeyValueStore& store, bool value) {
    value_ = value;
    // The cache holds the truth from now on, even if the write below fails.
    read_ = true;
    store.SetInt(key_, value ? 1 : 0);
    onSwitch_.Invoke(value);
}

EventToken StoredSwitch::Bind(KeyValueStore& store, Log& log, std::function<void(bool)> callback) {
    const bool callNow = static_cast<bool>(callback);
    std::function<void(bool)> first = callback;
    const EventToken token = onSwitch_.Add(std::move(callback));
    if (callNow)
        first(Get(store, log));
    return token;
}

void StoredSwitch::Reset() {
    onSwitch_.Clear();
    value_ = false;
    read_ = false;
}

} // namespace engine
