#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Particle.h"

namespace engine {

// A CPU particle effect. Particles leave the object's position along its up axis, spread in a
// cone, and live in world space; colour and size blend from start to end over each particle's
// life. It advances by the scaled frame time (or the unscaled one when useUnscaledTime is set)
// while playing, and by any time handed to Simulate. Play, Stop and Pause act on the child
// particle systems too. Its own random stream keeps the game's shared one untouched.
class ParticleSystem : public ComponentOf<ParticleSystem> {
public:
    float duration = 5;  // seconds of one emission cycle
    bool looping = true;
    bool playOnAwake = true;
    float emissionRate = 10;  // particles per second
    float startLifetime = 2;  // seconds
    float startSpeed = 2;     // metres per second
    float spreadAngle = 25;   // degrees off the up axis
    // Particles start anywhere in a box this size (metres, the object's own axes) round the
    // object; all zero, at its very position.
    glm::vec3 emitBox{0, 0, 0};
    float startSize = 0.5f;  // metres
    float endSize = 0.5f;
    glm::vec4 startColor{1, 1, 1, 1};
    glm::vec4 endColor{1, 1, 1, 0};
    float gravity = 0;  // metres per second squared, downwards
    int maxParticles = 1000;
    bool useUnscaledTime = false;
    int randomSeed = 1;

    // Starts emitting (from the cycle's start when stopped; where it was when paused).
    void Play();
    // Stops emitting; the particles out there live their lives out.
    void Stop();
    // Freezes the effect where it stands; only Simulate moves it until Play.
    void Pause();
    // Removes every particle.
    void Clear();
    // Advances the effect by `seconds`, whatever the time scale and even while paused. With
    // restart it first clears and starts the cycle again; without, it goes on from where it is.
    void Simulate(float seconds, bool withChildren, bool restart);

    bool IsPlaying() const { return state_ == State::Playing; }
    bool IsPaused() const { return state_ == State::Paused; }
    bool IsStopped() const { return state_ == State::Stopped; }
    // Emitting, or particles still alive.
    bool IsAlive() const { return state_ != State::Stopped || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return cycleTime_; }  // seconds into the current cycle
    const std::vector<Particle>& particles() const { return particles_; }
    glm::vec4 ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

    void OnEnable() override;
    void OnUpdate() override;

private:
    enum class State { Stopped, Playing, Paused };

    std::vector<ParticleSystem*> WithChildren();
    void PlaySelf();
    void Advance(float seconds);
    void Step(float seconds, bool emitting);
    void Emit();
    float Random01();
    void Reseed();

    State state_ = State::Stopped;
    float cycleTime_ = 0;
    float emitDebt_ = 0;  // particles owed by the emission rate, fractional
    std::uint32_t rng_ = 0;
    std::vector<Particle> particles_;
};

}  // namespace engine
