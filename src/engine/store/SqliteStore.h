#pragma once

#include "engine/store/KeyValueStore.h"

#include <memory>
#include <string>

namespace engine {

/// Stored settings in one SQLite file: every write, or every batch of writes, is one durable transaction (WAL,
/// synchronous=FULL), so a kill at any moment loses no committed value and leaves a readable file. Another process
/// may use the same file; a write waits up to two seconds for its lock, and a batch holds it from its first write
/// to its end. Use from one thread.
class SqliteStore final : public KeyValueStore {
public:
    /// Opens or creates the store at `path`, creating missing parent folders. Returns nullptr and sets `*error`
    /// (when given) to a message naming the file and what failed, for a file that cannot be opened, is not a
    /// database or is corrupt.
    static std::unique_ptr<SqliteStore> Open(const std::string& path, std::string* error);

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    int GetInt(const std::string& key, int fallback = 0) override;
    bool SetInt(const std::string& key, int value) override;
    bool HasKey(const std::string& key) override;
    bool DeleteKey(const std::string& key) override;
    /// Copies the write-ahead log into the database without waiting for other connections; inside a batch that has
    /// written, once the batch ends.
    void Checkpoint() override;
    void BeginBatch() override;
    bool EndBatch() override;

    const std::string& Path() const;
    /// The message of the most recent failed operation, empty when none has failed.
    const std::string& LastError() const;

private:
    struct Impl;
    explicit SqliteStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
