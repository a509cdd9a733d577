#include "web/WebSettingsStore.h"

#include <emscripten.h>

namespace app {

WebSettingsStore::WebSettingsStore() : SqliteSettingsStore(SqliteSettingsStore::FileIn(kDataDir)) {}

void WebSettingsStore::Save() {
    // Queued in web/pre.js: one transfer at a time, and one more for changes made during it.
    EM_ASM({ Module.saves.request(); });
}

bool WebSettingsStore::Persist(const std::string& key, const engine::SettingValue* value) {
    if (!SqliteSettingsStore::Persist(key, value)) {
        return false;
    }
    Save();
    return true;
}

}  // namespace app
