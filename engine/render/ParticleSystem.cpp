/*
 * Moves CPU particles forward in time and spawns new ones from a per-system random stream. Frame
 * updates and Simulate both end in Advance, which cuts the time into short steps; Step ages, moves
 * and removes particles, then emits what the rate owes. The state decides who may drive it: a
 * paused system ignores frame updates but still moves under Simulate, and a stopped one lets its
 * live particles finish without emitting. Play, Stop and Pause fan out over the child systems,
 * while Clear touches one system.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace engine {

namespace {
// Long Simulate calls are cut into steps no longer than this, so emission stays spread out; the
// step count is capped so a huge time cannot stall the frame.
constexpr float kMaxStep = 0.03125f;
// 2000 steps of 0.03125 s cover 62.5 s; a longer call keeps 2000 steps and lengthens them, so 125
// s runs in steps of 0.0625 s.
constexpr int kMaxSteps = 2000;
}  // namespace

std::vector<ParticleSystem*> ParticleSystem::WithChildren() {
    if (!HasObject()) {
        return {this};
    }
    std::vector<ParticleSystem*> all = object().GetComponentsInChildren<ParticleSystem>();
    // The list must hold this system exactly once, so it is added only when the search did not
    // return it.
    if (std::find(all.begin(), all.end(), this) == all.end()) {
        all.insert(all.begin(), this);
    }
    return all;
}

void ParticleSystem::Play() {
    for (ParticleSystem* ps : WithChildren()) {
        ps->PlaySelf();
    }
}

void ParticleSystem::PlaySelf() {
    // Leaving Paused skips this block, so the cycle time and the owed fraction carry on. The seed
    // restarts only with no particles left, as live ones belong to the running stream.
    if (state_ == State::Stopped) {
        cycleTime_ = 0;
        emitDebt_ = 0;
        if (particles_.empty()) {
            Reseed();
        }
    }
    state_ = State::Playing;
}

void ParticleSystem::Stop() {
    for (ParticleSystem* ps : WithChildren()) {
        ps->state_ = State::Stopped;
    }
}

void ParticleSystem::Pause() {
    for (ParticleSystem* ps : WithChildren()) {
        ps->state_ = State::Paused;
    }
}

void ParticleSystem::Clear() {
    particles_.clear();
    emitDebt_ = 0;
}

void ParticleSystem::Simulate(float seconds, bool withChildren, bool restart) {
    std::vector<ParticleSystem*> targets = withChildren ? WithChildren() : std::vector{this};
    for (ParticleSystem* ps : targets) {
        if (restart) {
            ps->Clear();
            ps->Reseed();
            ps->cycleTime_ = 0;
            // Advance emits nothing while Stopped; Paused lets it emit here yet keeps OnUpdate
            // from moving the effect afterwards.
            if (ps->state_ == State::Stopped) {
                ps->state_ = State::Paused;
            }
        }
        ps->Advance(seconds);
    }
}

glm::vec4 ParticleSystem::ColorOf(const Particle& p) const {
    const float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    return startColor + (endColor - startColor) * t;
}

float ParticleSystem::SizeOf(const Particle& p) const {
    const float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    return startSize + (endSize - startSize) * t;
}

void ParticleSystem::OnEnable() {
    // Each system of an effect plays on its own flag; children are not started from here.
    if (playOnAwake && state_ != State::Playing) {
        // Stopped and empty is what PlaySelf needs to rewind the cycle and reseed, so this order
        // makes each enabling repeat the same effect.
        state_ = State::Stopped;
        Clear();
        PlaySelf();
    }
}

void ParticleSystem::OnUpdate() {
    if (state_ == State::Paused) {
        return;
    }
    const Time& time = Engine::Get().time();
    Advance(useUnscaledTime ? time.unscaledDeltaTime : time.deltaTime);
}

void ParticleSystem::Advance(float seconds) {
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (!(seconds > 0) || (state_ == State::Stopped && particles_.empty())) {
        return;
    }
    // 0.1 s gives ceil(3.2) = 4 steps of 0.025 s. The inner 1e9 limit keeps the value within int
    // before the cast.
    const int steps =
        std::min(kMaxSteps, static_cast<int>(std::ceil(std::min(seconds / kMaxStep, 1e9f))));
    const float step = seconds / static_cast<float>(std::max(steps, 1));
    for (int i = 0; i < steps; ++i) {
        // The state is read anew for each step, because Step may end a one-shot effect halfway
        // through.
        Step(step, state_ != State::Stopped);
    }
}

void ParticleSystem::Step(float seconds, bool emitting) {
    const glm::vec3 fall(0, -gravity * seconds, 0);
    for (Particle& p : particles_) {
        p.age += seconds;
        p.velocity += fall;
        p.position += p.velocity * seconds;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (!emitting) {
        return;
    }
    cycleTime_ += seconds;
    if (cycleTime_ >= duration) {
        if (looping && duration > 0) {
            cycleTime_ = std::fmod(cycleTime_, duration);
        } else {
            state_ = State::Stopped;  // a one-shot effect ends its emission
        }
    }
    emitDebt_ += std::max(0.0f, emissionRate) * seconds;
    // At 10 per second a 0.025 s step owes 0.25, so one particle leaves every fourth step. Debt is
    // paid off even at maxParticles, or a burst would follow once room appears.
    while (emitDebt_ >= 1) {
        emitDebt_ -= 1;
        if (particleCount() < maxParticles) {
            Emit();
        }
    }
}

void ParticleSystem::Emit() {
    const float spread = glm::radians(std::clamp(spreadAngle, 0.0f, 180.0f));
    // Uniform over the spherical cap of the cone.
    const float cosTheta = 1 - Random01() * (1 - std::cos(spread));
    // Rounding can take the square slightly above 1, and the root of a negative number would be
    // NaN.
    const float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
    const float phi = Random01() * glm::two_pi<float>();
    const glm::vec3 local(sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi));
    Particle p;
    glm::vec3 offset{0, 0, 0};
    // Only a box draws more numbers, so a point emitter's effect stays as it was for its seed.
    if (emitBox != glm::vec3(0, 0, 0)) {
        offset = glm::vec3(Random01() - 0.5f, Random01() - 0.5f, Random01() - 0.5f) * emitBox;
    }
    if (HasObject()) {
        p.position = transform().position() + transform().rotation() * offset;
        p.velocity = transform().rotation() * local * startSpeed;
    } else {
        p.position = offset;
        p.velocity = local * startSpeed;
    }
    p.lifetime = std::max(startLifetime, 1e-3f);
    particles_.push_back(p);
}

float ParticleSystem::Random01() {
    // xorshift32: cheap, and the effect repeats exactly for a given seed.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result stays in [0, 1).
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Reseed() {
    rng_ = static_cast<std::uint32_t>(randomSeed) * 2654435761u + 0x9e3779b9u;
    // Xorshift maps zero to zero, so a zero state would repeat forever.
    if (rng_ == 0) {
        rng_ = 1;
    }
}

}  // namespace engine
