#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public ColliderOf<BoxCollider> {
public:
    glm::vec3 size{1, 1, 1};  // full edge lengths, local units

    ColliderShape Shape() const override;
};

}  // namespace engine
