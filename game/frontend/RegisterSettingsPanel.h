/*
 * Declares the registration of the settings panel and the music player.
 */
#pragma once

namespace engine {
class Registry;
}

namespace game {

void RegisterSettingsPanel(engine::Registry& registry);

}  // namespace game
