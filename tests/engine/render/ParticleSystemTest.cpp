/*
 * Checks emission, motion, ageing and the playback controls of ParticleSystem by stepping frames
 * of fixed length and comparing counts, ages and positions with values worked out by hand. Tests
 * that run frames take a system from Make, adjust it, activate its object and only then step. At
 * 16 particles a second, a quarter-second frame adds 4, which is where the expected counts come
 * from.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/ParticleSystem.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class ParticleSystemTest : public testing_support::EngineFixture {
protected:
    // 16 particles a second, each living 2 seconds, emitting straight up at 1 m/s.
    ParticleSystem& Make(const std::string& name, Object* parent = nullptr) {
        Object& o = Staged(name, parent);
        ParticleSystem& ps = o.AddComponent<ParticleSystem>();
        ps.emissionRate = 16;
        ps.startLifetime = 2;
        ps.startSpeed = 1;
        ps.spreadAngle = 0;
        ps.duration = 4;
        return ps;
    }
};

TEST_F(ParticleSystemTest, EmitsAtItsRateOnGameTimeAndMovesItsParticles) {
    ParticleSystem& ps = Make("Smoke");
    ps.object().transform().SetPosition({0, 5, 0});
    ps.object().SetActive(true);
    // Activating the object is enough to start emission; Play has not been called.
    EXPECT_TRUE(ps.IsPlaying());
    Frames(4, 0.25f);
    EXPECT_EQ(ps.particleCount(), 16);
    EXPECT_FLOAT_EQ(ps.time(), 1.0f);
    for (const Particle& p : ps.particles()) {
        EXPECT_GE(p.position.y, 5.0f);
        // At 1 m/s the height gained in metres equals the age in seconds.
        EXPECT_NEAR(p.position.y - 5.0f, p.age, 1e-4);
    }
    // Particles older than their lifetime are gone: a steady 32 after 2 seconds.
    Frames(8, 0.25f);
    EXPECT_EQ(ps.particleCount(), 32);

    engine().time().timeScale = 0;
    Frames(4, 0.25f);
    EXPECT_EQ(ps.particleCount(), 32);
    EXPECT_FLOAT_EQ(ps.time(), 3.0f);
}

// An emitter box spreads the starts over the box, turned with the object; none leaves it.
TEST_F(ParticleSystemTest, ABoxEmitterStartsParticlesAllOverItsBox) {
    ParticleSystem& ps = Make("Shine");
    ps.startSpeed = 0;
    ps.emitBox = {2, 0, 8};
    ps.object().transform().SetPositionAndRotation(
        {10, 3, 0}, glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 1, 0)));
    ps.object().SetActive(true);
    Frames(8, 0.25f);
    ASSERT_EQ(ps.particleCount(), 32);
    // Inverted extremes, so the first particle sets both bounds. The ASSERT above makes sure there
    // is one.
    glm::vec3 low(1e9f);
    glm::vec3 high(-1e9f);
    for (const Particle& p : ps.particles()) {
        low = glm::min(low, p.position);
        high = glm::max(high, p.position);
    }
    // Turned a quarter about y, the box's 8 m run along x and its 2 m along z.
    EXPECT_GE(low.x, 6.0f - 1e-3f);
    EXPECT_LE(high.x, 14.0f + 1e-3f);
    // Particles bunched at the centre would pass the bounds checks; this one demands a real spread
    // over the 8 m side.
    EXPECT_GT(high.x - low.x, 5.0f);
    EXPECT_GE(low.z, -1.0f - 1e-3f);
    EXPECT_LE(high.z, 1.0f + 1e-3f);
    EXPECT_FLOAT_EQ(low.y, 3.0f);
    EXPECT_FLOAT_EQ(high.y, 3.0f);
}

TEST_F(ParticleSystemTest, SimulateAdvancesChildrenTooWithoutRestartingWhilePaused) {
    ParticleSystem& ps = Make("Fire");
    ParticleSystem& child = Make("Sparks", &ps.object());
    child.object().SetActive(true);
    ps.object().SetActive(true);
    Frames(2, 0.25f);
    ASSERT_EQ(ps.particleCount(), 8);
    engine().time().timeScale = 0;
    for (int i = 0; i < 2; ++i) {
        // Steps the system and its child by hand, keeping the particles they have. Scaled time is
        // stopped, so the frame that follows adds nothing: 8 + 2 * 4 = 16.
        ps.Simulate(0.25f, true, false);
        Frames(1, 0.25f);
    }
    EXPECT_EQ(ps.particleCount(), 16);
    EXPECT_EQ(child.particleCount(), 16);
    EXPECT_FLOAT_EQ(ps.time(), 1.0f);
    EXPECT_TRUE(ps.IsPlaying());

    // Back on normal time it goes on by itself.
    engine().time().timeScale = 1;
    Frames(1, 0.25f);
    EXPECT_EQ(ps.particleCount(), 20);
    EXPECT_EQ(child.particleCount(), 20);

    // Restarts this system alone: its 20 particles give way to 0.5 s * 16 = 8, while the child
    // keeps its 20.
    ps.Simulate(0.5f, false, true);
    EXPECT_EQ(ps.particleCount(), 8);
    EXPECT_FLOAT_EQ(ps.time(), 0.5f);
    EXPECT_EQ(child.particleCount(), 20);
}

TEST_F(ParticleSystemTest, PauseFreezesStopLetsParticlesDieOut) {
    ParticleSystem& ps = Make("Steam");
    ps.object().SetActive(true);
    Frames(2, 0.25f);
    ps.Pause();
    Frames(4, 0.25f);
    EXPECT_EQ(ps.particleCount(), 8);
    // The first particle is born one interval in, at 1/16 s, so after half a second it is 0.4375 s
    // old. The pause must not add to that.
    EXPECT_EQ(ps.particles().front().age, 0.5f - 1.0f / 16);
    ps.Play();
    Frames(1, 0.25f);
    EXPECT_EQ(ps.particleCount(), 12);
    ps.Stop();
    Frames(4, 0.25f);
    // Emission ended at 0.75 s. One second later the oldest is 1.6875 s old, still under its 2 s
    // lifetime.
    EXPECT_EQ(ps.particleCount(), 12);
    EXPECT_TRUE(ps.IsStopped());
    EXPECT_TRUE(ps.IsAlive());
    Frames(4, 0.25f);
    // At 2.75 s the youngest, born at 0.75 s, is exactly 2 s old: reaching the lifetime already
    // removes a particle.
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.IsAlive());
}

TEST_F(ParticleSystemTest, OneShotEffectEndsEmissionAfterItsDuration) {
    ParticleSystem& ps = Make("Burst");
    ps.looping = false;
    ps.duration = 0.5f;
    ps.object().SetActive(true);
    Frames(4, 0.25f);
    EXPECT_TRUE(ps.IsStopped());
    // 0.5 s * 16 = 8. They outlive the emission, so the system counts as stopped while they are
    // still there.
    EXPECT_EQ(ps.particleCount(), 8);
}

TEST_F(ParticleSystemTest, ColourAndSizeBlendOverLife) {
    ParticleSystem ps;
    ps.startColor = {1, 0, 0, 1};
    ps.endColor = {0, 0, 1, 0};
    ps.startSize = 1;
    ps.endSize = 3;
    Particle p;
    p.lifetime = 2;
    p.age = 1;
    EXPECT_EQ(ps.ColorOf(p), glm::vec4(0.5f, 0, 0.5f, 0.5f));
    EXPECT_FLOAT_EQ(ps.SizeOf(p), 2);
    // Past its lifetime the blend holds at the end colour instead of running beyond it.
    p.age = 5;
    EXPECT_EQ(ps.ColorOf(p), ps.endColor);
}

}  // namespace
