#pragma once

namespace engine {
class Registry;
}

namespace game {

// GameUIController, ControlsChooser, GameSettings, BestScore, LoadBestScore, ScoreTextScript,
// MakeGame, Lever and Rudder with their fields and operations.
void RegisterDriveComponents(engine::Registry& registry);

}  // namespace game
