#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/ModelLod.h"

namespace engine {

// One node of a model file, in the engine's axes: its name, local placement, mesh (an index
// into Model::meshes, or -1), its distance levels (simplest last; their nodes are folded into
// this one and are not children of anything) and children (indices into Model::nodes).
struct ModelNode {
    std::string name;
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1};
    int mesh = -1;
    std::vector<ModelLod> lods;
    bool castShadows = true;  // the file's extras say "castShadows": false for flat ground
    // The full mesh's bounds in the node's space, which its level is picked by.
    glm::vec3 boundsCentre{0};
    float boundsRadius = 0;
    std::vector<int> children;
};

}  // namespace engine
