#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public ColliderOf<SphereCollider> {
public:
    float radius = 0.5f;  // local units; scaled by the object's largest axis scale

    ColliderShape Shape() const override;
};

}  // namespace engine
