#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/render/RendererOf.h"
#include "engine/ui/Sprite.h"

namespace engine {

// A sprite image standing in the world: a quad in the object's x-y plane, seen from both sides,
// size metres across at scale 1. A billboard ignores the object's rotation and always faces the
// camera.
class SpriteRenderer : public RendererOf<SpriteRenderer> {
public:
    std::shared_ptr<Sprite> sprite;  // unset: a plain quad in `color`
    glm::vec4 color{1, 1, 1, 1};     // RGBA tint
    glm::vec2 size{1, 1};            // metres
    bool billboard = false;
    int sortingOrder = 0;

    int SortingOrder() const override { return sortingOrder; }
};

}  // namespace engine
