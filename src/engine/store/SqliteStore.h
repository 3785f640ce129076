#pragma once

#include "engine/store/KeyValueStore.h"

#include <memory>
#include <string>

namespace engine {

struct SqliteStoreOptions {
    /// Opens without ever writing, as a store whose file or folder cannot be written is opened by itself.
    bool readOnly = false;
    /// The most pages the file may grow to, 0 for no bound (tests fill a small store with it).
    int maxPageCount = 0;
};

/// Stored settings in one SQLite file: every write, or every batch of writes, is one durable transaction (WAL,
/// synchronous=FULL), so a kill at any moment loses no committed value and leaves a readable file. Another process
/// may use the same file. A write that fails (the disk full, the lock held by another process beyond a short wait)
/// is held in memory, where reads see it, and retried at a later batch end; Flush waits longer for the lock, within
/// a bound. Use from one thread.
class SqliteStore final : public KeyValueStore {
public:
    /// Opens or creates the store at `path`, creating missing parent folders. A damaged file is moved aside (renamed
    /// with a time stamp, kept) and a fresh one created; a file or folder that cannot be written is opened
    /// read-only, its values still read (Status() is CannotSave). `*note` (when given) then receives one line that
    /// says so, and is emptied otherwise. Returns nullptr and sets `*error` (when given) to a message naming the file
    /// and what failed, for a file that cannot be opened at all.
    static std::unique_ptr<SqliteStore> Open(const std::string& path, std::string* error, std::string* note = nullptr,
                                             SqliteStoreOptions options = {});

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    int GetInt(const std::string& key, int fallback = 0) override;
    bool SetInt(const std::string& key, int value) override;
    bool HasKey(const std::string& key) override;
    bool DeleteKey(const std::string& key) override;
    StoredValue Read(const std::string& key) override;
    std::map<std::string, int> Snapshot() override;
    /// Copies the write-ahead log into the database without waiting for other connections; inside a batch, once
    /// the batch ends.
    void Checkpoint() override;
    void BeginBatch() override;
    bool EndBatch() override;
    bool Flush() override;
    StoreStatus Status() const override;
    std::string StatusReason() const override;
    std::size_t UnsavedCount() const override;

    const std::string& Path() const;
    /// The message of the most recent failed operation, empty when none has failed.
    const std::string& LastError() const;

private:
    struct Impl;
    explicit SqliteStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
