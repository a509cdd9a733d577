#pragma once

#include <string>

#include "engine/data/LoadContext.h"

namespace engine {

class Scene;

// Resolves the references of scene-file values against a scene: "/A/B" from its roots (then from
// a second scene when given, as the console looks in the kept scene too) and "NAME/child/path"
// inside its templates.
class SceneFileContext : public LoadContext {
public:
    explicit SceneFileContext(const Scene& scene, const Scene* alsoSearched = nullptr)
        : scene_(scene), also_(alsoSearched) {}

    Object* ResolveObject(const std::string& path) override;
    Object* ResolveTemplate(const std::string& nameAndPath) override;

private:
    const Scene& scene_;
    const Scene* also_;
};

}  // namespace engine
