#pragma once

#include <map>
#include <string>

namespace engine {

/// The persistent key-value store of integers (stored settings).
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    /// The stored value, or `fallback` when the key is absent or the store cannot be read.
    virtual int GetInt(const std::string& key, int fallback = 0) = 0;
    /// Stores durably: once it returns (inside a batch: once the batch ends), the value survives a kill of the
    /// process; reads see it at once. False when the write failed.
    virtual bool SetInt(const std::string& key, int value) = 0;
    /// False also when the store cannot be read.
    virtual bool HasKey(const std::string& key) = 0;
    /// True when a stored value was removed; false when there was none or the write failed.
    virtual bool DeleteKey(const std::string& key) = 0;
    /// A natural pause (level end, background): a good moment for housekeeping such as log checkpoints.
    virtual void Checkpoint() {}
    /// Writes until EndBatch may share one commit. The frame loop batches each frame, so a frame that writes ten
    /// values waits for the disk once.
    virtual void BeginBatch() {}
    /// Commits the batch's writes durably. False when that failed: the batch's writes are then lost.
    virtual bool EndBatch() { return true; }
};

/// An in-memory store for tests and for runs without a data folder.
class MemoryStore final : public KeyValueStore {
public:
    int GetInt(const std::string& key, int fallback = 0) override {
        const auto it = values_.find(key);
        return it == values_.end() ? fallback : it->second;
    }
    bool SetInt(const std::string& key, int value) override {
        values_[key] = value;
        return true;
    }
    bool HasKey(const std::string& key) override { return values_.count(key) != 0; }
    bool DeleteKey(const std::string& key) override { return values_.erase(key) != 0; }
    const std::map<std::string, int>& Values() const { return values_; }

private:
    std::map<std::string, int> values_;
};

} // namespace engine
