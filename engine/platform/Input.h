#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// Mouse and key input, read by components during a frame. The platform (or the console) feeds
// it; fed changes take effect at the next InputSystem::BeginFrame, so a key pressed before a
// frame reads as down for exactly that frame. Key names are lowercase ("left", "a", "escape",
// "space", "f1"); names are matched case-insensitively. Mouse buttons: 0 left, 1 right, 2 middle.
// Mouse position in window pixels, origin bottom-left, y up.
//
// Pointers: every finger on a touch screen is a pointer of its own, so two fingers hold two
// on-screen controls at once. The mouse's button 0 (and with it the first finger, which SdlInput
// feeds as that button) is the pointer kMousePointer; each further finger is fed by SetTouch.
class Input {
public:
    static constexpr long long kMousePointer = -1;
    struct Pointer {
        long long id = kMousePointer;
        glm::vec2 position{0, 0};  // window pixels, origin bottom-left
        bool held = false;
        bool down = false;  // pressed this frame
        bool up = false;    // lifted this frame
    };

    static bool GetKey(const std::string& name);
    static bool GetKeyDown(const std::string& name);  // pressed this frame
    static bool GetKeyUp(const std::string& name);    // released this frame
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // "Mouse X", "Mouse Y", "Mouse ScrollWheel": this frame's delta, 0 without input.
    static float GetAxis(const std::string& name);
    // The axis was fed this frame (a device that reports tilt, say).
    static bool HasAxis(const std::string& name);
    static glm::vec2 mousePosition();
    // This frame's pointers that are held or changed: the mouse's button 0 first, then the
    // other fingers in the order they touched.
    static std::vector<Pointer> pointers();

    // --- feeding (platform, console) ---------------------------------------------------------
    static void SetKey(const std::string& name, bool down);
    static void SetMouseButton(int button, bool down);  // buttons outside 0..2 are ignored
    // Sets the next frame's value of an axis (held for that frame only); AddAxis sums deltas.
    static void SetAxis(const std::string& name, float value);
    static void AddAxis(const std::string& name, float delta);
    static void SetMousePosition(const glm::vec2& pixels);
    // A finger other than the mouse's: where it is and whether it touches (false: lifted).
    static void SetTouch(long long finger, const glm::vec2& pixels, bool touching);

    // --- frame edges (InputSystem) -----------------------------------------------------------
    // Applies what was fed since the last frame: held states, this frame's edges and axes.
    static void BeginFrame();
    // Drops this frame's edges and axes.
    static void EndFrame();
    // Forgets everything: nothing held, no edges, no axes, mouse at (0, 0).
    static void Reset();
};

}  // namespace engine
