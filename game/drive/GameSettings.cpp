#include "game/drive/GameSettings.h"

#include "engine/core/Engine.h"
#include "game/frontend/GameOptions.h"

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
    if (Instance.Get() == this) {
        // The player's stored choice wins over the scene's default.
        controlsType = static_cast<ControlsType>(GameOptions::Get(GameOptions::kControls));
    }
    selectedCar = 0;
}

}  // namespace game
