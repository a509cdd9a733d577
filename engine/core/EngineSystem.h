#pragma once

namespace engine {

// A subsystem the frame loop drives (physics world, renderer, input backend, audio backend).
// Each hook runs at its place in the frame order documented in docs/engine.md.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void BeginFrame() {}                    // input
    virtual void PhysicsStep(float /*seconds*/) {}  // world step and its events
    virtual void Render() {}
    virtual void EndFrame() {}
    virtual void SceneUnloaded() {}
};

}  // namespace engine
