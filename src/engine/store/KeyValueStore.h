#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace engine {

/// Whether a store's writes reach the disk.
enum class StoreStatus {
    /// Every write is stored (or the store lives in memory by design: tests, replays).
    Saving,
    /// Writes failed (disk full, another process holding the lock): they wait in memory and are retried.
    Retrying,
    /// Writes cannot be stored in this run (a read-only file or folder, no data folder): memory only.
    CannotSave,
};

/// A key's value as stored, for callers that check it against a range of their own.
struct StoredValue {
    enum class Kind { Absent, Integer, Other };
    Kind kind = Kind::Absent;
    /// The whole number when `kind` is Integer (any 64-bit value, not only an int).
    std::int64_t integer = 0;
    /// The stored value as text, for messages.
    std::string text;
};

/// The persistent key-value store of integers (stored settings). A write that cannot reach the disk is never lost
/// silently: it is held in memory, where reads see it, and the store reports it through Status().
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    /// The stored value, or `fallback` when the key is absent, holds no int or the store cannot be read.
    virtual int GetInt(const std::string& key, int fallback = 0) = 0;
    /// Stores durably: once it returns true (inside a batch: once the batch ends with true), the value survives a
    /// kill of the process. Reads see it at once either way. False when it is held in memory for now.
    virtual bool SetInt(const std::string& key, int value) = 0;
    /// False also when the store cannot be read.
    virtual bool HasKey(const std::string& key) = 0;
    /// True when a value was removed; false when there was none or the removal is held in memory for now.
    virtual bool DeleteKey(const std::string& key) = 0;
    /// The value as stored: absent, a whole number, or something else (text, a real number).
    virtual StoredValue Read(const std::string& key) {
        StoredValue v;
        if (!HasKey(key))
            return v;
        v.kind = StoredValue::Kind::Integer;
        v.integer = GetInt(key);
        v.text = std::to_string(v.integer);
        return v;
    }
    /// Every key that holds an int, as reads see it now.
    virtual std::map<std::string, int> Snapshot() = 0;
    /// A natural pause (level end, background): a good moment for housekeeping such as log checkpoints.
    virtual void Checkpoint() {}
    /// Writes until EndBatch share one commit. The frame loop batches each frame, so a frame that writes ten
    /// values waits for the disk once, and a frame never waits long for another process.
    virtual void BeginBatch() {}
    /// Commits the batch's writes, and any held from earlier, durably. False when values are still held in memory.
    virtual bool EndBatch() { return true; }
    /// Stores whatever is held in memory, waiting a bounded time for another process (quit, background). True
    /// when nothing is left unsaved.
    virtual bool Flush() { return UnsavedCount() == 0; }

    virtual StoreStatus Status() const { return StoreStatus::Saving; }
    /// Why the store is not saving, naming the file and the cause; empty while it saves.
    virtual std::string StatusReason() const { return {}; }
    /// Values held in memory only: written, not yet on disk.
    virtual std::size_t UnsavedCount() const { return 0; }
};

/// An in-memory store for tests and replays. Built with CannotSave it stands in for a store that could not be
/// opened: it keeps the run's values and tells the player they are not saved.
class MemoryStore final : public KeyValueStore {
public:
    MemoryStore() = default;
    explicit MemoryStore(std::map<std::string, int> values) : values_(std::move(values)) {}
    MemoryStore(StoreStatus status, std::string reason) : status_(status), reason_(std::move(reason)) {}

    int GetInt(const std::string& key, int fallback = 0) override {
        const auto it = values_.find(key);
        return it == values_.end() ? fallback : it->second;
    }
    bool SetInt(const std::string& key, int value) override {
        values_[key] = value;
        written_ = true;
        return status_ == StoreStatus::Saving;
    }
    bool HasKey(const std::string& key) override { return values_.count(key) != 0; }
    bool DeleteKey(const std::string& key) override {
        const bool removed = values_.erase(key) != 0;
        written_ = written_ || removed;
        return removed && status_ == StoreStatus::Saving;
    }
    std::map<std::string, int> Snapshot() override { return values_; }
    StoreStatus Status() const override { return status_; }
    std::string StatusReason() const override { return reason_; }
    std::size_t UnsavedCount() const override {
        return status_ == StoreStatus::Saving || !written_ ? 0 : values_.size();
    }
    const std::map<std::string, int>& Values() const { return values_; }

private:
    std::map<std::string, int> values_;
    StoreStatus status_ = StoreStatus::Saving;
    std::string reason_;
    bool written_ = false;
};

} // namespace engine
