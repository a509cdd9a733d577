#pragma once

#include "engine/data/SettingsStore.h"

namespace engine {

// A settings store that lives as long as the object: for tests and runs that must leave no file.
class MemorySettingsStore : public SettingsStore {
protected:
    bool Persist(const std::string& key, const SettingValue* value) override;
};

}  // namespace engine
