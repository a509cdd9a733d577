#include "game/drive/GameSettings.h"

#include "engine/core/Engine.h"

namespace game {

engine::Ref<GameSettings> GameSettings::Instance;

void GameSettings::OnCreate() {
    if (!dontDestroy) {
        Instance = this;
    } else if (Instance) {
        // A later scene's copy: the holder that survived keeps its values.
        engine::Engine::Get().Destroy(object());
    } else {
        Instance = this;
        engine::Engine::Get().DontDestroyOnLoad(object());
    }
    selectedCar = 0;
}

}  // namespace game
