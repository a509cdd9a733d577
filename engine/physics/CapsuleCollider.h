#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public ColliderOf<CapsuleCollider> {
public:
    float radius = 0.5f;
    float height = 2;   // end to end, caps included; below 2 x radius it is a sphere
    int direction = 1;  // axis: 0 = x, 1 = y, 2 = z

    ColliderShape Shape() const override;
};

}  // namespace engine
