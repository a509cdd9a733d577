/*
 * Resets Input on construction, then each frame runs the optional poll before applying what it
 * fed, and clears the edges at the end.
 */
#include "engine/platform/InputSystem.h"

#include "engine/platform/Input.h"

namespace engine {

InputSystem::InputSystem(std::function<void()> poll) : poll_(std::move(poll)) {
    Input::Reset();
}

void InputSystem::BeginFrame() {
    if (poll_) {
        poll_();
    }
    Input::BeginFrame();
}

void InputSystem::EndFrame() {
    Input::EndFrame();
}

}  // namespace engine
