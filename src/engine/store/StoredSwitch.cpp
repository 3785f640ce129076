/*
 * Caches one on/off setting: the first Get reads the store and later ones answer from memory, so a
 * change made directly in the store shows only after Reset. Set updates the cache before it writes
 * and notifies, so a callback that calls Get sees the new value.
 */
#include "engine/store/StoredSwitch.h"

#include "engine/core/Log.h"

namespace engine {

bool StoredSwitch::Get(KeyValueStore& store, Log& log) {
    if (!read_) {
        const StoredValue stored = store.Read(key_);
        const bool written = stored.kind == StoredValue::Kind::Integer && (stored.integer == 0 || stored.integer == 1);
        // An absent key counts as on; a stored 1 is on, while 0, 7 or text is off.
        value_ = stored.kind == StoredValue::Kind::Absent || (written && stored.integer == 1);
        const std::string line = "settings: the stored value of '" + key_ + "' is '" + stored.text +
                                 "', neither 1 (on) nor 0 (off); it reads as off and stays until the switch is used";
        if (stored.kind != StoredValue::Kind::Absent && !written && !log.Contains(line))
            log.Warning(line);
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
    // Copied first because the move below gives the original away.
    std::function<void(bool)> first = callback;
    const EventToken token = onSwitch_.Add(std::move(callback));
    if (callNow)
        first(Get(store, log));
    return token;
}

// Drops the callbacks too, so listeners must Bind again.
void StoredSwitch::Reset() {
    onSwitch_.Clear();
    value_ = false;
    read_ = false;
}

} // namespace engine
