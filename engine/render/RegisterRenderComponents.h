#pragma once

namespace engine {

class Registry;

// Camera, Light, MeshRenderer, SpriteRenderer, ParticleSystem and ParticleSystemRenderer with
// their fields and operations.
void RegisterRenderComponents(Registry& registry);

}  // namespace engine
