/*
 * Checks a helper that keeps a particle effect running while game time is nearly stopped. Effect()
 * puts it on a parent effect that has a child effect, and the tests step frames at different time
 * scales and compare both clocks. Below a scale of 0.01 the helper adds real time to what the
 * effects advance by themselves; from 0.01 up it adds nothing.
 */
#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "game/world/ParticleNoTimeScale.h"
#include "support/EngineFixture.h"

using engine::ParticleSystem;
using game::ParticleNoTimeScale;

namespace {

class ParticleNoTimeScaleTest : public testing_support::EngineFixture {
protected:
    // An effect with a child effect, the helper on the parent.
    ParticleNoTimeScale& Effect() {
        engine::Object& o = Staged("Confetti");
        effect = &o.AddComponent<ParticleSystem>();
        renderer = &o.AddComponent<engine::ParticleSystemRenderer>();
        engine::Object& c = engine().CreateObject("Sparks", &o);
        child = &c.AddComponent<ParticleSystem>();
        ParticleNoTimeScale& helper = o.AddComponent<ParticleNoTimeScale>();
        // The first test reads the helper's references with no frame in between, so they must be
        // found by the time this returns.
        o.SetActive(true);
        return helper;
    }

    ParticleSystem* effect = nullptr;
    ParticleSystem* child = nullptr;
    engine::ParticleSystemRenderer* renderer = nullptr;
};

TEST_F(ParticleNoTimeScaleTest, TakesItsEffectAndDrawsItOverOthers) {
    ParticleNoTimeScale& helper = Effect();
    EXPECT_EQ(helper.particle.Get(), effect);
    EXPECT_EQ(helper.psRenderer.Get(), renderer);
    EXPECT_EQ(renderer->sortingOrder, 1);
}

TEST_F(ParticleNoTimeScaleTest, AdvancesByRealTimeOnlyBelowATimeScaleOfOneHundredth) {
    struct Case {
        float timeScale;
        bool realTime;
    };
    for (const Case c : {Case{0, true}, Case{0.005f, true}, Case{0.01f, false}, Case{1, false}}) {
        SCOPED_TRACE(c.timeScale);
        Effect();
        engine().time().timeScale = c.timeScale;
        // Two frames make half a real second: at 0.005 the clocks reach 0.0025 + 0.5 = 0.5025, at
        // 0.01 only 0.005.
        Frames(2, 0.25f);
        // The effect's own clock is game time; the helper adds the real half second.
        const float expected = 0.5f * c.timeScale + (c.realTime ? 0.5f : 0);
        EXPECT_NEAR(effect->time(), expected, 1e-5);
        EXPECT_NEAR(child->time(), expected, 1e-5);
        engine().DestroyImmediate(effect->object());
    }
}

}  // namespace
