#pragma once

#include <functional>
#include <set>
#include <string>

#include <glm/glm.hpp>

#include "engine/platform/SdlGamepads.h"

namespace engine {

class Window;

// Feeds SDL's events to Input and Screen: keys by their lowercase SDL names ("left", "a",
// "space", "left ctrl", "f1"), mouse buttons 0 left, 1 right, 2 middle, the axes "Mouse X" and
// "Mouse Y" (0.1 per pixel moved, y up) and "Mouse ScrollWheel" (0.1 per notch), the first touch
// as mouse button 0 at the finger, every further touch as a pointer of its own (Input::SetTouch),
// the drawable size on every resize, and game controllers (SdlGamepads). Hand Poll to the
// InputSystem: `InputSystem input([&] { sdlInput.Poll(); });`.
class SdlInput {
public:
    static constexpr float kAxisPerPixel = 0.1f;
    static constexpr float kAxisPerNotch = 0.1f;

    explicit SdlInput(Window& window);

    // Drains the event queue.
    void Poll();
    // Sees every event first (an SDL_Event*); returns true when it took the event, which then
    // reaches the game only if it is a window or quit event.
    void SetFilter(std::function<bool(const void* sdlEvent)> filter) {
        filter_ = std::move(filter);
    }
    // The window was closed.
    bool quitRequested() const { return quit_; }

private:
    void Handle(const void* sdlEvent);
    glm::vec2 ToPixels(float windowX, float windowY) const;
    void ReleaseAll();
    void UpdateScreenSize();

    Window* window_;
    std::function<bool(const void*)> filter_;
    std::set<std::string> keysDown_;
    bool buttonsDown_[3] = {};
    long long finger_ = -1;             // the touch that acts as the mouse, -1 none
    std::set<long long> otherFingers_;  // further touches, each its own pointer
    bool quit_ = false;
    SdlGamepads gamepads_;
};

}  // namespace engine
