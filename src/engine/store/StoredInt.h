#pragma once

#include "engine/store/KeyValueStore.h"

#include <string>

namespace engine {

class Log;

/// The int stored under `key` when it lies in [minimum, maximum]; `fallback` when the key is absent, and also when
/// it holds something else (text, a real number, a number out of range), which is then logged with the key and the
/// value, and `*refused` (when given) set. The stored value is left as it is: only a later write replaces it.
int ReadStoredInt(KeyValueStore& store, Log& log, const std::string& key, int fallback, int minimum, int maximum,
                  bool* refused = nullptr);

} // namespace engine
