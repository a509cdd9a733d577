#pragma once

#include "engine/data/SettingsStore.h"

#include <memory>
#include <optional>
#include <string>

namespace engine {

// The settings store of the game: one SQLite file. Every change that returned saved is on disk,
// so it survives the process being killed right after; a batch of writes is one transaction. A
// damaged or unreadable file is reported once, naming it, and kept aside (renamed to
// <file>.damaged-<time>) before a fresh store is started; its contents are never written over.
class SqliteSettingsStore : public SettingsStore {
public:
    // Opens or creates the file, creating its folder if needed.
    explicit SqliteSettingsStore(const std::string& filePath);
    ~SqliteSettingsStore() override;

    const std::string& FilePath() const;
    // False when no usable file could be had; then every change is refused with an error.
    bool IsOpen() const;

    // $XDG_DATA_HOME/metrodrive, else $HOME/.local/share/metrodrive; created if missing.
    static std::string DefaultDataDir();
    // The settings file inside a data folder.
    static std::string FileIn(const std::string& dataDir);

protected:
    bool Persist(const std::string& key, const SettingValue* value) override;
    bool BeginWrites() override;
    bool CommitWrites() override;
    void RollbackWrites() override;
    bool ReadsBack() const override { return true; }
    std::optional<int32_t> StoredInt(const std::string& key) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace engine
