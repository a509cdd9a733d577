#pragma once

namespace engine {
class Registry;
}

namespace game {

// FogTrigger, Underwater, SubwayTrigger, PlayerRespawner, ActivateOnCollision,
// BotVisibility, CameraRotate, CheckAspectRatio and ParticleNoTimeScale with
// their fields and operations.
void RegisterZoneComponents(engine::Registry& registry);

}  // namespace game
