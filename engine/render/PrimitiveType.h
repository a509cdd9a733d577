#pragma once

namespace engine {

// The built-in meshes, each one unit across at scale 1 and centred on its object.
enum class PrimitiveType : int {
    Box = 0,       // 1 x 1 x 1
    Plane = 1,     // 10 x 10 in x and z, facing up, like a floor
    Cylinder = 2,  // diameter 1, height 2 along y
    Sphere = 3,    // diameter 1
    Capsule = 4,   // diameter 1, height 2 along y
};

}  // namespace engine
