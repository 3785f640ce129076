/*
 * Judges presence, type and range on the result of a single Read, so all three checks concern the
 * same stored entry.
 */
#include "engine/store/StoredInt.h"

#include "engine/core/Log.h"

namespace engine {

int ReadStoredInt(KeyValueStore& store, Log& log, const std::string& key, int fallback, int minimum, int maximum,
                  bool* refused) {
    if (refused)
        *refused = false;
    const StoredValue v = store.Read(key);
    if (v.kind == StoredValue::Kind::Absent)
        return fallback;
    // The range is tested before the cast narrows the value: with bounds 0 to 10, a stored
    // 4294967301 is refused, where casting first would typically wrap it to 5.
    if (v.kind == StoredValue::Kind::Integer && v.integer >= minimum && v.integer <= maximum)
        return static_cast<int>(v.integer);
    if (refused)
        *refused = true;
    const std::string line = "settings: the stored value of '" + key + "' is '" + v.text +
                             "', not a whole number from " + std::to_string(minimum) + " to " +
                             std::to_string(maximum) + "; using " + std::to_string(fallback) +
                             " and keeping the stored value until a new one is written";
    // Readers that look again on every level say it once.
    if (!log.Contains(line))
        log.Warning(line);
    return fallback;
}

} // namespace engine
