#pragma once

#include <functional>

#include "engine/core/EngineSystem.h"

namespace engine {

// Rolls Input's edges each frame. The window backend hands its event pump as `poll`, which runs
// first in BeginFrame so events of this frame count in this frame.
class InputSystem : public EngineSystem {
public:
    explicit InputSystem(std::function<void()> poll = {});  // starts from a reset Input

    void BeginFrame() override;
    void EndFrame() override;

private:
    std::function<void()> poll_;
};

}  // namespace engine
