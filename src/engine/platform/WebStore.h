#pragma once

#include "engine/store/KeyValueStore.h"

#include <memory>

namespace engine::platform {

/// The browser's settings store: the page's files live in memory, so every committed write is copied out to
/// IndexedDB before the page can be closed. Wraps the SQLite store the app opened on that file system.
class WebStore final : public KeyValueStore {
public:
    explicit WebStore(std::shared_ptr<KeyValueStore> inner) : inner_(std::move(inner)) {}

    int GetInt(const std::string& key, int fallback = 0) override { return inner_->GetInt(key, fallback); }
    bool SetInt(const std::string& key, int value) override;
    bool HasKey(const std::string& key) override { return inner_->HasKey(key); }
    bool DeleteKey(const std::string& key) override;
    StoredValue Read(const std::string& key) override { return inner_->Read(key); }
    std::map<std::string, int> Snapshot() override { return inner_->Snapshot(); }
    void Checkpoint() override;
    void BeginBatch() override;
    /// Commits, then copies the folder out once for the whole batch when that stored anything.
    bool EndBatch() override;
    bool Flush() override;
    StoreStatus Status() const override { return inner_->Status(); }
    std::string StatusReason() const override { return inner_->StatusReason(); }
    std::size_t UnsavedCount() const override { return inner_->UnsavedCount(); }

    /// Starts copying the page's persistent folder out to IndexedDB (a copy already under way is followed by one
    /// more, so the last write is never left behind).
    static void SyncToPage();

private:
    /// A write is copied out once it is committed: at once, or when its batch ends.
    void Written();
    /// Copies out when a commit stored values that were held (`held`: whether any were before it).
    void SyncIfStored(bool held);

    std::shared_ptr<KeyValueStore> inner_;
    bool inBatch_ = false;
    bool batchWrote_ = false;
};

} // namespace engine::platform
