#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/MeshVertex.h"
#include "engine/render/PrimitiveType.h"

namespace engine {

// A triangle mesh on the CPU.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle

    // The built-in meshes, sized as PrimitiveType says.
    static MeshData Primitive(PrimitiveType type);
};

}  // namespace engine
