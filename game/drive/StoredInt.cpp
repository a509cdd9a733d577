#include "game/drive/StoredInt.h"

#include "engine/core/Engine.h"
#include "engine/data/SettingsStore.h"

namespace game {

int32_t ReadStoredInt(const std::string& key) {
    // A value of another type is read where it has a clear meaning, else kept aside by the store
    // under a backup key (and logged) before the game writes over it.
    return engine::Engine::Get().settings().ReadInt(key, 0);
}

}  // namespace game
