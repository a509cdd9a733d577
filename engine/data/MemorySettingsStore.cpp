#include "engine/data/MemorySettingsStore.h"

namespace engine {

// Memory is the store itself: nothing more to save.
bool MemorySettingsStore::Persist(const std::string&, const SettingValue*) {
    return true;
}

}  // namespace engine
