/*
 * Describes the render components to a Registry by name. Each Add ties a component type to a
 * string, and the chained calls tie further strings to its data members and methods through member
 * pointers. The strings are written out separately from the C++ names, so renaming a member does
 * not change the name it is registered under.
 */
#include "engine/render/RegisterRenderComponents.h"

#include "engine/data/Property.h"
#include "engine/data/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

void RegisterRenderComponents(Registry& registry) {
    // Member pointers carry the field's type with them, so a field that changes type needs no edit
    // here, while a new field stays unregistered until a line is added.
    registry.Add<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("depth", &Camera::depth);

    registry.Add<Light>("Light")
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("ambientColor", &Light::ambientColor)
        .Field("shadows", &Light::shadows);

    registry.Add<MeshRenderer>("MeshRenderer")
        .Field("mesh", &MeshRenderer::mesh)
        .Field("material", &MeshRenderer::material)
        .Field("castShadows", &MeshRenderer::castShadows);

    registry.Add<SpriteRenderer>("SpriteRenderer")
        .Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("size", &SpriteRenderer::size)
        .Field("billboard", &SpriteRenderer::billboard)
        .Field("sortingOrder", &SpriteRenderer::sortingOrder);

    // Kept in a variable, unlike the other registrations, because the AddReadOnly calls further
    // down need the same entry again.
    auto particles = registry.Add<ParticleSystem>("ParticleSystem");
    particles.Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("emissionRate", &ParticleSystem::emissionRate)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("spreadAngle", &ParticleSystem::spreadAngle)
        .Field("emitBox", &ParticleSystem::emitBox)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("endSize", &ParticleSystem::endSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("endColor", &ParticleSystem::endColor)
        .Field("gravity", &ParticleSystem::gravity)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("useUnscaledTime", &ParticleSystem::useUnscaledTime)
        .Field("randomSeed", &ParticleSystem::randomSeed)
        .Op("Play", &ParticleSystem::Play)
        .Op("Stop", &ParticleSystem::Stop)
        .Op("Pause", &ParticleSystem::Pause)
        .Op("Clear", &ParticleSystem::Clear)
        .Op("Simulate", &ParticleSystem::Simulate);
    // These four come from const getters over private state, so there is no member to write to;
    // the state changes through the operations above instead. IsStopped and IsAlive are not
    // registered.
    AddReadOnly(particles, "isPlaying", &ParticleSystem::IsPlaying);
    AddReadOnly(particles, "isPaused", &ParticleSystem::IsPaused);
    AddReadOnly(particles, "particleCount", &ParticleSystem::particleCount);
    AddReadOnly(particles, "time", &ParticleSystem::time);

    // The field is the public sortingOrder member, which the SortingOrder() override returns when
    // the blended things are sorted.
    registry.Add<ParticleSystemRenderer>("ParticleSystemRenderer")
        .Field("sortingOrder", &ParticleSystemRenderer::sortingOrder)
        .Field("material", &ParticleSystemRenderer::material);
}

}  // namespace engine
