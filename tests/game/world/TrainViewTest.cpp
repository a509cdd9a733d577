#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/data/MemorySettingsStore.h"
#include "engine/data/SettingsStore.h"
#include "engine/render/Camera.h"
#include "game/world/TrainView.h"
#include "support/EngineFixture.h"

namespace {

// A train running straight on at a steady speed, with one chase camera behind it.
class TrainViewTest : public testing_support::EngineFixture {
protected:
    // Where the chase camera is, relative to its resting place, after `seconds` at a frame rate.
    glm::vec3 LagAfter(float seconds, float framesPerSecond) {
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>();
        engine_->SetSettings(std::make_shared<engine::MemorySettingsStore>());
        engine::Object& train = engine().CreateObject("Train");
        engine::Object& chase = engine().CreateObject("Chase", &train);
        chase.transform().SetLocalPosition({0, 4, -15});
        engine::Object& cabObject = engine().CreateObject("Cab", &train);
        auto& cabCamera = cabObject.AddComponent<engine::Camera>();
        engine::Object& views = Staged("Views");
        auto& view = views.AddComponent<game::TrainView>();
        view.cabCamera = &cabCamera;
        view.chaseCameras = {&chase};
        views.SetActive(true);
        const float dt = 1 / framesPerSecond;
        const int frames = static_cast<int>(std::lround(seconds * framesPerSecond));
        for (int i = 0; i < frames; ++i) {
            engine().Frame(dt);
            // 20 m/s forward, set between frames as the physics step would.
            train.transform().SetPosition({0, 0, 20 * static_cast<float>(i + 1) * dt});
        }
        engine().Frame(dt);
        return chase.transform().position() - train.transform().TransformPoint({0, 4, -15});
    }
};

TEST_F(TrainViewTest, TheChaseCameraTrailsTheSameAtEveryFrameRate) {
    const glm::vec3 at60 = LagAfter(2, 60);
    EXPECT_LT(at60.z, -0.5f);   // it trails, rather than being bolted on
    EXPECT_GT(at60.z, -10.0f);  // and keeps up
    for (const float fps : {30.0f, 144.0f}) {
        const glm::vec3 lag = LagAfter(2, fps);
        EXPECT_NEAR(lag.z, at60.z, std::fabs(at60.z) * 0.15f) << fps << " frames a second";
        EXPECT_NEAR(lag.y, 0, 0.01f);
    }
}

TEST_F(TrainViewTest, ABadStoredViewIsReportedAndTheCabShows) {
    engine().settings().SetString("TrainView", "sideways");
    engine::Object& cabObject = engine().CreateObject("Cab");
    auto& cabCamera = cabObject.AddComponent<engine::Camera>();
    cabCamera.SetEnabled(false);
    engine::Object& views = Staged("Views");
    auto& view = views.AddComponent<game::TrainView>();
    view.cabCamera = &cabCamera;
    views.SetActive(true);
    engine().Frame(0.02f);
    EXPECT_EQ(view.view, game::TrainView::Cab);
    EXPECT_TRUE(cabCamera.enabled());
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_NE(Warnings()[0].find("\"TrainView\""), std::string::npos) << Warnings()[0];
    // The stored value is left for the player's next choice to replace.
    EXPECT_EQ(engine().settings().GetString("TrainView"), "sideways");
}

}  // namespace
