#pragma once

namespace engine {

// Where frames spent their time, in seconds, summed over `frames` frames.
struct FrameCosts {
    int frames = 0;
    // Component hooks (the physics-step hooks too), delayed calls, sequences, destroys and scene
    // switches: everything of the frame that is not one of the three below.
    double logic = 0;
    double physics = 0;  // the physics world's steps
    double render = 0;   // render submission: the renderers' work on the CPU
    double gpuWait = 0;  // after the frame, waiting for the GPU to take the picture and swap

    FrameCosts& operator+=(const FrameCosts& other) {
        frames += other.frames;
        logic += other.logic;
        physics += other.physics;
        render += other.render;
        gpuWait += other.gpuWait;
        return *this;
    }
};

}  // namespace engine
