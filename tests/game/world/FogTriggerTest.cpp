/*
 * Drives fog zones by calling their trigger handler directly and stepping frames of a chosen
 * length, then reads the scene's fog settings. A zone entered by a collider tagged Player becomes
 * the shared activeTrigger, and from then on a frame closes part of the gap to its colour and
 * density: changeTimeSpeed times the frame's length. Entering another zone stops the previous one,
 * and StopUpdateFog() or coming close to the target density ends the blend.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "game/world/FogTrigger.h"
#include "support/EngineFixture.h"

using engine::RenderSettings;
using game::FogTrigger;

namespace {

class FogTriggerTest : public testing_support::EngineFixture {
protected:
    // Grey 0.5 and density 0.1 are the starting point for the expected values of the tests that
    // don't set their own.
    FogTriggerTest() {
        Render().fogColor = {0.5f, 0.5f, 0.5f, 1};
        Render().fogDensity = 0.1f;
        player = &Vehicle("Player");
    }

    FogTrigger& Zone(const std::string& name, const glm::vec4& color, float density) {
        engine::Object& o = Staged(name);
        // Present so that the test can see the zone switch it off.
        o.AddComponent<engine::MeshRenderer>();
        FogTrigger& zone = o.AddComponent<FogTrigger>();
        zone.fogColor = color;
        zone.targetDensity = density;
        o.SetActive(true);
        return zone;
    }
    engine::Collider& Vehicle(const std::string& tag) {
        engine::Object& o = engine().CreateObject(tag + " car");
        o.SetTag(tag);
        return o.AddComponent<engine::BoxCollider>();
    }
    RenderSettings& Render() { return RenderSettings::Of(engine().activeScene()); }

    engine::Collider* player = nullptr;
};

TEST_F(FogTriggerTest, ZoneVolumeIsNotDrawnAndOnlyThePlayerStartsTheBlend) {
    FogTrigger& zone = Zone("Fog", {1, 0, 0, 1}, 0.5f);
    Frames(1);
    EXPECT_FALSE(zone.object().GetComponent<engine::MeshRenderer>()->enabled());
    zone.OnTriggerEnter(Vehicle("AICars"));
    Frames(1);
    EXPECT_FALSE(zone.isColorChange);
    EXPECT_FLOAT_EQ(Render().fogDensity, 0.1f);

    zone.OnTriggerEnter(*player);
    EXPECT_EQ(FogTrigger::activeTrigger.Get(), &zone);
    Frames(1, 0.25f);
    // A quarter of the gap closes in a quarter second at changeTimeSpeed 1, alpha included.
    EXPECT_FLOAT_EQ(Render().fogDensity, 0.1f + 0.4f * 0.25f);
    EXPECT_EQ(Render().fogColor, glm::vec4(0.625f, 0.375f, 0.375f, 1));
    // The density stands at 0.2 here; one more blending frame would make it 0.2 + 0.3 * 0.25 =
    // 0.275.
    zone.StopUpdateFog();
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(Render().fogDensity, 0.2f);
}

TEST_F(FogTriggerTest, EnteringAnotherZoneStopsTheFirstWhereItStands) {
    FogTrigger& a = Zone("A", {1, 0, 0, 1}, 0.5f);
    FogTrigger& b = Zone("B", {0, 0, 1, 1}, 0.02f);
    a.OnTriggerEnter(*player);
    Frames(1, 0.25f);
    ASSERT_FLOAT_EQ(Render().fogDensity, 0.2f);
    b.OnTriggerEnter(*player);
    EXPECT_FALSE(a.isColorChange);
    EXPECT_TRUE(b.isColorChange);
    EXPECT_EQ(FogTrigger::activeTrigger.Get(), &b);
    Frames(1, 0.25f);
    // The second zone starts from the 0.2 the first one reached, not from the scene's original
    // 0.1: 0.2 - 0.18 * 0.25 = 0.155.
    EXPECT_FLOAT_EQ(Render().fogDensity, 0.2f + (0.02f - 0.2f) * 0.25f);
    EXPECT_FALSE(a.isColorChange);
}

TEST_F(FogTriggerTest, ReenteringTheBlendingZoneKeepsItBlending) {
    FogTrigger& zone = Zone("Fog", {1, 0, 0, 1}, 0.5f);
    zone.OnTriggerEnter(*player);
    Frames(1, 0.25f);
    // Entering a zone stops the active one, and here both are the same zone, so it must not end up
    // stopping itself.
    zone.OnTriggerEnter(*player);
    EXPECT_TRUE(zone.isColorChange);
    EXPECT_EQ(FogTrigger::activeTrigger.Get(), &zone);
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(Render().fogDensity, 0.2f + 0.3f * 0.25f);

    // Back in after it has stopped: it blends again.
    zone.StopUpdateFog();
    zone.OnTriggerEnter(*player);
    EXPECT_TRUE(zone.isColorChange);
}

TEST_F(FogTriggerTest, StopsWithinFivePercentOfTheTargetButNeverOnIt) {
    struct Case {
        float current, target;
        bool stops;  // after one frame that closes half the gap
    };
    // At 0.5 s a frame half the gap closes, and the stop is judged on the result: 0.92 moves to
    // 0.96, 4 percent short of 1, and stops, while 0.8 moves to 0.9, 10 percent short, and goes
    // on. Around a target of 0, five percent leaves no room at all.
    const Case cases[] = {
        {0.92f, 1, true},    // 0.96
        {1.08f, 1, true},    // 1.04
        {0.8f, 1, false},    // 0.9
        {1.2f, 1, false},    // 1.1
        {1, 1, false},       // exactly there: never
        {0.002f, 0, false},  // target 0: never
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target);
        Render().fogDensity = c.current;
        FogTrigger& zone = Zone("Fog", {0, 1, 0, 0}, c.target);
        zone.OnTriggerEnter(*player);
        Frames(1, 0.5f);
        EXPECT_EQ(zone.isColorChange, !c.stops);
        engine().DestroyImmediate(zone.object());
    }
}

TEST_F(FogTriggerTest, ATargetItCannotStopOnKeepsBlendingAndTheColourArrives) {
    Render().fogDensity = 0.01f;
    FogTrigger& zone = Zone("Fog", {0, 1, 0, 0.5f}, 0.01f);
    zone.changeTimeSpeed = 2;
    zone.OnTriggerEnter(*player);
    // The density already sits on its target and so never ends the blend, which gives the colour
    // time to arrive. A frame closes 2 * 0.25 = half the gap, so twenty of them leave about a
    // millionth of it.
    Frames(20, 0.25f);
    EXPECT_TRUE(zone.isColorChange);
    EXPECT_FLOAT_EQ(Render().fogDensity, 0.01f);
    EXPECT_NEAR(glm::distance(Render().fogColor, glm::vec4(0, 1, 0, 0.5f)), 0, 1e-5);
}

}  // namespace
