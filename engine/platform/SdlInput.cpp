/*
 * Pumps SDL events and translates them into Input, Screen and Platform calls. Poll offers each
 * event to the optional filter, hands on what is left to Handle, and then feeds the pad axes once.
 * Along the way the object remembers which keys, buttons and fingers it reported as held, so that
 * ReleaseAll can undo them when the window loses focus or is hidden. One finger at a time acts as
 * mouse button 0, and the others go to SetTouch. The window is kept by pointer and must outlive
 * this object.
 */
#include "engine/platform/SdlInput.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>

#include "engine/platform/Input.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"

namespace engine {

namespace {
std::string KeyName(SDL_Keycode key) {
    std::string name = SDL_GetKeyName(key);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

// SDL numbers the middle button 2 and the right one 3, while Input has right as 1 and middle as 2.
// Extra buttons give -1 and are dropped by the caller.
int ButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}
}  // namespace

SdlInput::SdlInput(Window& window) : window_(&window) {
    // Touches are handled below as button 0 themselves; SDL's own mouse copies would double them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // Screen would otherwise keep its default size until the first resize event.
    UpdateScreenSize();
    gamepads_.Open();
}

void SdlInput::Poll() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        const bool window = event.type == SDL_WINDOWEVENT || event.type == SDL_QUIT;
        // The filter sees every event, but window and quit events are handled even when it claims
        // them, so a resize, a focus loss or a quit cannot be swallowed.
        if (filter_ && filter_(&event) && !window) {
            continue;
        }
        Handle(&event);
    }
    // This comes after the queue is drained, so stick movement from this poll is already in the
    // values fed.
    gamepads_.FeedAxes();
}

void SdlInput::Handle(const void* sdlEvent) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                e.window.event == SDL_WINDOWEVENT_RESIZED) {
                UpdateScreenSize();
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                ReleaseAll();  // the releases happen elsewhere; nothing may stay held
#ifndef __EMSCRIPTEN__
                // A page loses the focus to its own address bar; only a hidden one is away.
                Platform::NoteBackground();
#endif
            } else if (e.window.event == SDL_WINDOWEVENT_HIDDEN ||
                       e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                ReleaseAll();
                Platform::NoteBackground();
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat carries no change of state; the key is already recorded as down.
            if (e.key.repeat) {
                break;
            }
            const std::string name = KeyName(e.key.keysym.sym);
            const bool down = e.type == SDL_KEYDOWN;
            if (down) {
                keysDown_.insert(name);
            } else {
                keysDown_.erase(name);
            }
            Input::SetKey(name, down);
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) {
                break;
            }
            Input::SetMousePosition(
                ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            Input::AddAxis("Mouse X", static_cast<float>(e.motion.xrel) * kAxisPerPixel);
            // SDL's yrel grows downwards, so the sign is flipped: moving the mouse 10 units up
            // gives yrel -10 and a positive axis.
            Input::AddAxis("Mouse Y", -static_cast<float>(e.motion.yrel) * kAxisPerPixel);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int button = ButtonIndex(e.button.button);
            if (button < 0 || e.button.which == SDL_TOUCH_MOUSEID) {
                break;
            }
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            Input::SetMousePosition(
                ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            buttonsDown_[button] = down;
            Input::SetMouseButton(button, down);
            break;
        }
        case SDL_MOUSEWHEEL:
            Input::AddAxis("Mouse ScrollWheel", e.wheel.preciseY * kAxisPerNotch);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // SDL gives finger positions as fractions of the window, so they are scaled to window
            // units before ToPixels: 0.25 across an 800-wide window is 200.
            const glm::ivec2 size = window_->WindowSize();
            const glm::vec2 at = ToPixels(e.tfinger.x * static_cast<float>(size.x),
                                          e.tfinger.y * static_cast<float>(size.y));
            const auto id = static_cast<long long>(e.tfinger.fingerId);
            // A negative finger_ means no finger is acting as the mouse. When that finger lifts,
            // those still down keep their own pointers, and the next one to land takes over button
            // 0.
            if (e.type == SDL_FINGERDOWN && finger_ < 0) {
                finger_ = id;
                Input::SetMousePosition(at);
                buttonsDown_[0] = true;
                Input::SetMouseButton(0, true);
            } else if (id == finger_) {
                // The old position must be read before it is overwritten, because the axis deltas
                // are measured from it. Both points are already bottom-up, so y needs no sign
                // change here.
                const glm::vec2 before = Input::mousePosition();
                Input::SetMousePosition(at);
                if (e.type == SDL_FINGERUP) {
                    finger_ = -1;
                    buttonsDown_[0] = false;
                    Input::SetMouseButton(0, false);
                } else {
                    Input::AddAxis("Mouse X", (at.x - before.x) * kAxisPerPixel);
                    Input::AddAxis("Mouse Y", (at.y - before.y) * kAxisPerPixel);
                }
            } else {
                // Every further finger is a pointer of its own.
                const bool touching = e.type != SDL_FINGERUP;
                if (touching) {
                    otherFingers_.insert(id);
                } else {
                    otherFingers_.erase(id);
                }
                Input::SetTouch(id, at, touching);
            }
            break;
        }
        default:
            gamepads_.Handle(&e);
            break;
    }
}

glm::vec2 SdlInput::ToPixels(float windowX, float windowY) const {
    const glm::ivec2 win = window_->WindowSize();
    const glm::ivec2 drawable = window_->DrawableSize();
    // On a high-density display the drawable is larger than the window. With an 800x600 window and
    // a 1600x1200 drawable, the point (100, 150) becomes (200, 1200 - 300) = (200, 900). A window
    // side of 0 uses scale 1 to avoid dividing by zero.
    const float sx = win.x > 0 ? static_cast<float>(drawable.x) / static_cast<float>(win.x) : 1;
    const float sy = win.y > 0 ? static_cast<float>(drawable.y) / static_cast<float>(win.y) : 1;
    // SDL counts from the top; Input from the bottom.
    return {windowX * sx, static_cast<float>(drawable.y) - windowY * sy};
}

// The releases are queued like other input, so they show up as ordinary up edges at the next
// Input::BeginFrame. Each record is cleared as well, so a second call has nothing left to release.
void SdlInput::ReleaseAll() {
    for (const std::string& key : keysDown_) {
        Input::SetKey(key, false);
    }
    keysDown_.clear();
    for (int b = 0; b < 3; ++b) {
        if (buttonsDown_[b]) {
            Input::SetMouseButton(b, false);
            buttonsDown_[b] = false;
        }
    }
    // The finger's button needs no release here: landing set buttonsDown_[0], which the loop above
    // has just handled.
    finger_ = -1;
    for (long long id : otherFingers_) {
        // No last position is stored for these fingers, so their lift is reported at the mouse
        // position.
        Input::SetTouch(id, Input::mousePosition(), false);
    }
    otherFingers_.clear();
    gamepads_.ReleaseAll();
}

void SdlInput::UpdateScreenSize() {
    // Screen gets drawable pixels, not window units, which matches the positions ToPixels
    // produces.
    const glm::ivec2 size = window_->DrawableSize();
    Screen::SetSize(size.x, size.y);
}

}  // namespace engine
