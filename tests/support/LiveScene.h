#pragma once

#include <string>

#include "engine/core/Engine.h"
#include "engine/data/LoadContext.h"

namespace testing_support {

// Resolves "/A/B" in the running engine's scene, as the console does; no templates.
struct LiveScene : engine::LoadContext {
    engine::Object* ResolveObject(const std::string& path) override {
        return engine::Engine::Get().Find(path);
    }
    engine::Object* ResolveTemplate(const std::string&) override { return nullptr; }
};

}  // namespace testing_support
