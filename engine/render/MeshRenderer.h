#pragma once

#include <memory>

#include "engine/data/Material.h"
#include "engine/render/MeshData.h"
#include "engine/render/PrimitiveType.h"
#include "engine/render/RendererOf.h"

namespace engine {

class LodGroup;
class Sprite;

// Draws a built-in mesh, or a model's, at its object's transform, lit by the scene's light.
class MeshRenderer : public RendererOf<MeshRenderer> {
public:
    PrimitiveType mesh = PrimitiveType::Box;
    std::shared_ptr<Material> material;  // unset: plain white
    bool castShadows = true;  // off for what shadows nothing (the ground), to spare the map
    // Set by a model's node: drawn instead of `mesh`, with this texture instead of the
    // material's.
    std::shared_ptr<const MeshData> customMesh;
    std::shared_ptr<Sprite> texture;
    // Set by a model's node with distance levels: drawn only while the group shows `lodLevel`.
    std::shared_ptr<LodGroup> lod;
    int lodLevel = 0;
};

}  // namespace engine
