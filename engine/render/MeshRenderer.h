#pragma once

#include <memory>

#include "engine/data/Material.h"
#include "engine/render/PrimitiveType.h"
#include "engine/render/RendererOf.h"

namespace engine {

// Draws a built-in mesh at its object's transform, lit by the scene's light.
class MeshRenderer : public RendererOf<MeshRenderer> {
public:
    PrimitiveType mesh = PrimitiveType::Box;
    std::shared_ptr<Material> material;  // unset: plain white
};

}  // namespace engine
