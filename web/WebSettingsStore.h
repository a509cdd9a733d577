#pragma once

#include <string>

#include "engine/data/SqliteSettingsStore.h"

namespace app {

// The settings store of the browser build: the same SQLite file, kept in the page's IndexedDB
// file system (IDBFS, mounted at kDataDir before main runs). Every change that returned is in
// memory at once and is handed to IndexedDB right after; the page reports when IndexedDB has it
// (web/pre.js), so a reload or a closed tab loses nothing that was acknowledged.
class WebSettingsStore : public engine::SqliteSettingsStore {
public:
    static constexpr const char* kDataDir = "/data";

    WebSettingsStore();

    // Hands the whole data folder to IndexedDB (changes made outside this store, at start).
    static void Save();

protected:
    bool Persist(const std::string& key, const engine::SettingValue* value) override;
};

}  // namespace app
