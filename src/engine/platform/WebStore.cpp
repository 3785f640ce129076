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
        SyncToPage();
    return ok;
}

bool WebStore::DeleteKey(const std::string& key) {
    const bool removed = inner_->DeleteKey(key);
    if (removed)
        SyncToPage();
    return removed;
}

void WebStore::Checkpoint() {
    inner_->Checkpoint();
    SyncToPage();
}

void WebStore::SyncToPage() {
    cargorun_sync_settings();
}

} // namespace engine::platform
