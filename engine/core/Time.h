#pragma once

#include <cstdint>

namespace engine {

// Frame times of the running engine. Game time stops while timeScale is 0; unscaled time never
// does. During a physics step deltaTime reads as fixedDeltaTime.
struct Time {
    float deltaTime = 0;          // scaled seconds of this frame
    float unscaledDeltaTime = 0;  // real seconds of this frame
    double time = 0;              // game seconds since start (scaled)
    double unscaledTime = 0;      // real seconds since start
    double timeSinceLevelLoad = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;      // seconds of game time per physics step
    int maxPhysicsStepsPerFrame = 10;  // catch-up cap: game time beyond it is dropped for physics
    std::uint64_t frameCount = 0;
    bool inPhysicsStep = false;
};

}  // namespace engine
