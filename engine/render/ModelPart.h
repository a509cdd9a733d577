#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/render/MeshData.h"

namespace engine {

class Sprite;

// One drawable piece of a model's mesh (a glTF primitive): triangles with their own vertex
// colours, lit with one base colour and an optional base-colour texture.
struct ModelPart {
    std::shared_ptr<const MeshData> mesh;
    glm::vec4 color{1};
    std::shared_ptr<Sprite> texture;  // null: untextured
};

}  // namespace engine
