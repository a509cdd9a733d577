#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "adsdk/LocalAdService.h"
#include "app/RegisterAll.h"
#include "engine/core/Random.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputSystem.h"
#include "engine/ui/Button.h"
#include "game/ads/AdsManager.h"
#include "support/EngineFixture.h"

namespace testing_support {

// A shipped scene from assets/scenes, run as the game runs it headless: every component type
// registered, the input system, and the local ad service with its default settings.
class ShippedSceneFixture : public EngineFixture {
protected:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    ShippedSceneFixture() {
        static const bool registered = (app::RegisterAll(engine::Registry::Get()), true);
        (void)registered;
        game::AdsManager::ResetForTests();
        engine::Random::Seed(1);
        engine::Input::Reset();
        engine().AddSystem(&input_);
        ads_ =
            std::make_unique<adsdk::LocalAdService>(engine(), adsdk::LocalAdServiceSettings{}, 1);
        loader_.Install(engine());
    }
    ~ShippedSceneFixture() override {
        engine().RemoveSystem(&input_);
        engine_.reset();  // the scene's ad backend goes before the ad service
        ads_.reset();
        game::AdsManager::ResetForTests();
        engine::Input::Reset();
    }

    bool Load(const std::string& scene) { return loader_.LoadNow(engine(), scene); }
    void Run(int frames) { Frames(frames, kFrameSeconds); }
    void Click(const std::string& path) {
        engine::Object* o = engine().Find(path);
        ASSERT_NE(o, nullptr) << path;
        auto* button = o->GetComponent<engine::Button>();
        ASSERT_NE(button, nullptr) << path;
        ASSERT_TRUE(button->Click()) << path;
    }

    engine::InputSystem input_;
    std::unique_ptr<adsdk::LocalAdService> ads_;
    engine::SceneLoader loader_;
};

}  // namespace testing_support
