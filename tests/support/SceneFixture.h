#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "app/RegisterAll.h"
#include "engine/core/Engine.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"
#include "support/EngineFixture.h"

namespace testing_support {

// EngineFixture plus scenes from JSON text, with every component type of the game registered:
//
//   ASSERT_TRUE(LoadScene(R"({"objects": [{"name": "Cab", "components": [{"type": "Train"}]}]})"));
//   Frames(3);
//   EXPECT_TRUE(Get<game::Train>("/Cab").isBreak);
class SceneFixture : public EngineFixture {
protected:
    SceneFixture() {
        static const bool registered = (app::RegisterAll(engine::Registry::Get()), true);
        (void)registered;
    }

    // Makes the text the live scene, as loading a file of that name would. False, with the one
    // error in Errors(), when it does not load (the previous scene stays).
    bool LoadScene(const std::string& json, const std::string& fileLabel = "Test.json") {
        std::unique_ptr<engine::Scene> scene = engine::SceneLoader::LoadText(
            json, fileLabel, fileLabel.substr(0, fileLabel.rfind('.')));
        if (!scene) {
            return false;
        }
        engine().ReplaceScene(std::move(scene));
        return true;
    }

    // Throws (failing the test) when nothing is there.
    engine::Object& Find(const std::string& path) {
        engine::Object* o = engine().Find(path);
        if (!o) {
            throw std::runtime_error("no object " + path);
        }
        return *o;
    }
    template <class T>
    T& Get(const std::string& path) {
        T* t = Find(path).GetComponent<T>();
        if (!t) {
            throw std::runtime_error("no such component on " + path);
        }
        return *t;
    }
};

}  // namespace testing_support
