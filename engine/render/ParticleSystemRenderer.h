#pragma once

#include <memory>

#include "engine/data/Material.h"
#include "engine/render/RendererOf.h"

namespace engine {

// Draws the particles of the ParticleSystem on the same object as camera-facing quads, blended
// over the scene. Without a material each particle is a soft round dot.
class ParticleSystemRenderer : public RendererOf<ParticleSystemRenderer> {
public:
    int sortingOrder = 0;
    std::shared_ptr<Material> material;  // its texture, tinted by the particle's colour

    int SortingOrder() const override { return sortingOrder; }
};

}  // namespace engine
