#include "engine/platform/WebStore.h"

#include <emscripten/emscripten.h>

namespace engine::platform {

namespace {
// clang-format off
// The page's loader defines the copy (it mounted the folder); without it there is nothing to sync.
EM_JS(void, cargorun_sync_settings, (), {
    if (Module["cargorunSyncSettings"])
        Module["cargorunSyncSettings"]();
});
// clang-format on
} // namespace

bool WebStore::SetInt(const std::string& key, int value) {
    const bool ok = inner_->SetInt(key, value);
    if (ok)
        Written();
    return ok;
}

bool WebStore::DeleteKey(const std::string& key) {
    const bool removed = inner_->DeleteKey(key);
    if (removed)
        Written();
    return removed;
}

void WebStore::BeginBatch() {
    inner_->BeginBatch();
    inBatch_ = true;
}

bool WebStore::EndBatch() {
    // Values held after an earlier failure may be stored by this batch end although it wrote nothing itself.
    const bool held = batchWrote_ || inner_->UnsavedCount() > 0;
    const bool ok = inner_->EndBatch();
    inBatch_ = false;
    batchWrote_ = false;
    SyncIfStored(held);
    return ok;
}

bool WebStore::Flush() {
    const bool held = inner_->UnsavedCount() > 0;
    const bool ok = inner_->Flush();
    SyncIfStored(held);
    return ok;
}

void WebStore::SyncIfStored(bool held) {
    // A commit stores everything held or nothing.
    if (held && inner_->UnsavedCount() == 0)
        SyncToPage();
}

void WebStore::Written() {
    if (inBatch_)
        batchWrote_ = true;
    else
        SyncToPage();
}

void WebStore::Checkpoint() {
    inner_->Checkpoint();
    SyncToPage();
}

void WebStore::SyncToPage() {
    cargorun_sync_settings();
}

} // namespace engine::platform
