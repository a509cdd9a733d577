#include "game/drive/StoredInt.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/SettingsStore.h"

namespace game {

int32_t ReadStoredInt(const std::string& key) {
    engine::SettingsStore& store = engine::Engine::Get().settings();
    if (store.HasKey(key) && !store.IsIntKey(key)) {
        engine::Log::Warning(
            fmt::format("Stored setting \"{}\" is not an integer; reading it as 0", key));
        return 0;
    }
    return store.GetInt(key, 0);
}

}  // namespace game
