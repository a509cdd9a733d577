/*
 * Checks how Underwater switches the scene's fog and sky when its object crosses the water level.
 * Diver prepares known render settings and returns the component; the tests then move its object,
 * run a frame and read the settings back. Those settings belong to the active scene, so a value
 * written by a test stays until something overwrites it, which is how the tests tell a write on
 * crossing from a write on every frame.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/data/Material.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "game/world/Underwater.h"
#include "support/EngineFixture.h"

using engine::RenderSettings;
using game::Underwater;

namespace {

class UnderwaterTest : public testing_support::EngineFixture {
protected:
    // A scene with its own fog and sky and a main camera, and a diver at height y.
    Underwater& Diver(float y) {
        // These values must be in place before the component runs, because it captures them as its
        // defaults and puts them back on surfacing.
        RenderSettings& render = Render();
        render.fog = false;
        render.fogColor = {0.8f, 0.7f, 0.6f, 1};
        render.fogDensity = 0.02f;
        render.sky = "Day";
        engine::Object& cam = engine().CreateObject("Main Camera");
        cam.SetTag("MainCamera");
        camera = &cam.AddComponent<engine::Camera>();

        engine::Object& o = Staged("Diver");
        o.transform().SetPosition({0, y, 0});
        Underwater& u = o.AddComponent<Underwater>();
        u.defaultSkybox = std::make_shared<engine::Material>("Day", glm::vec4(1));
        u.noSkybox = std::make_shared<engine::Material>("Void", glm::vec4(0));
        o.SetActive(true);
        return u;
    }
    RenderSettings& Render() { return RenderSettings::Of(engine().activeScene()); }
    static void MoveTo(Underwater& u, float y) { u.transform().SetPosition({0, y, 0}); }

    engine::Camera* camera = nullptr;
};

TEST_F(UnderwaterTest, DivingSetsTheWaterLookAndSurfacingRestoresTheCapturedFog) {
    Underwater& u = Diver(8);
    Frames(1);
    EXPECT_EQ(camera->backgroundColor, glm::vec4(0, 0.4f, 0.7f, 1));
    EXPECT_EQ(u.defaultFog, false);
    EXPECT_EQ(u.defaultFogColor, glm::vec4(0.8f, 0.7f, 0.6f, 1));
    EXPECT_FLOAT_EQ(u.defaultFogDensity, 0.02f);
    EXPECT_FALSE(u.isUnderwater);
    EXPECT_FALSE(Render().fog);

    // The level is at 7, so going from 8 to 6.5 is a crossing, and one frame is enough to apply
    // it.
    MoveTo(u, 6.5f);
    Frames(1);
    EXPECT_TRUE(u.isUnderwater);
    EXPECT_TRUE(Render().fog);
    EXPECT_EQ(Render().fogColor, glm::vec4(0, 0.4f, 0.7f, 0.6f));
    EXPECT_FLOAT_EQ(Render().fogDensity, 0.04f);
    EXPECT_EQ(Render().sky, "Void");

    // Written on the crossing only: a change made meanwhile stays while still under water.
    Render().fogDensity = 0.3f;
    Frames(3);
    EXPECT_FLOAT_EQ(Render().fogDensity, 0.3f);

    MoveTo(u, 20);
    Frames(1);
    EXPECT_FALSE(u.isUnderwater);
    EXPECT_FALSE(Render().fog);
    EXPECT_EQ(Render().fogColor, glm::vec4(0.8f, 0.7f, 0.6f, 1));
    EXPECT_FLOAT_EQ(Render().fogDensity, 0.02f);
    EXPECT_EQ(Render().sky, "Day");

    Render().fogDensity = 0.5f;  // and nothing is written while above either
    Frames(3);
    EXPECT_FLOAT_EQ(Render().fogDensity, 0.5f);
}

TEST_F(UnderwaterTest, ExactlyAtTheLevelCountsAsAbove) {
    struct Case {
        float y;
        bool under;
    };
    // Each case starts at 20, above the water, so only the move to c.y can set the state.
    for (const Case c : {Case{7, false}, Case{6.999f, true}, Case{7.001f, false}}) {
        SCOPED_TRACE(c.y);
        Underwater& u = Diver(20);
        Frames(1);
        MoveTo(u, c.y);
        Frames(1);
        EXPECT_EQ(u.isUnderwater, c.under);
        EXPECT_EQ(Render().fog, c.under);
        // Coming from below, the level itself surfaces.
        MoveTo(u, 0);
        Frames(1);
        MoveTo(u, 7);
        Frames(1);
        EXPECT_FALSE(u.isUnderwater);
        // Diver makes a new main camera and diver for each case; an old diver left alive would go
        // on acting on the same scene's settings.
        engine().DestroyImmediate(u.object());
        engine().DestroyImmediate(camera->object());
    }
}

}  // namespace
