/*
 * Turns SDL controller events into Input keys and axes, merging the pads as if they were one.
 * Handle opens and closes devices and routes button and axis events to SetButton and SetAxis,
 * which keep a record per joystick instance id. Key changes go to Input at once, but axis values
 * are stored and sent again by FeedAxes on each poll, because SDL reports an axis when it moves
 * while Input forgets axes after every frame. Open must succeed before newly added devices are
 * opened.
 */
#include "engine/platform/SdlGamepads.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/platform/Input.h"

namespace engine {

namespace {

// Null marks a button with no key name; Handle still consumes its event but feeds nothing.
const char* ButtonKey(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return "pad a";
        case SDL_CONTROLLER_BUTTON_B:
            return "pad b";
        case SDL_CONTROLLER_BUTTON_X:
            return "pad x";
        case SDL_CONTROLLER_BUTTON_Y:
            return "pad y";
        case SDL_CONTROLLER_BUTTON_START:
            return "pad start";
        case SDL_CONTROLLER_BUTTON_BACK:
            return "pad back";
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return "pad lb";
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return "pad rb";
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return "pad up";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return "pad down";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return "pad left";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return "pad right";
        default:
            return nullptr;
    }
}

const char* AxisName(int axis) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return "Pad LeftX";
        case SDL_CONTROLLER_AXIS_LEFTY:
            return "Pad LeftY";
        case SDL_CONTROLLER_AXIS_RIGHTX:
            return "Pad RightX";
        case SDL_CONTROLLER_AXIS_RIGHTY:
            return "Pad RightY";
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            return "Pad LeftTrigger";
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            return "Pad RightTrigger";
        default:
            return nullptr;
    }
}

// -1..1 (sticks) or 0..1 (triggers) with the dead zone cut out and the rest stretched back.
float Shaped(int axis, short raw) {
    const bool trigger =
        axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    // The raw range is -32768..32767, so full negative deflection divides to slightly below -1 and
    // needs the clamp.
    float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    // SDL's y axes grow downwards; ours upwards.
    if (axis == SDL_CONTROLLER_AXIS_LEFTY || axis == SDL_CONTROLLER_AXIS_RIGHTY) {
        v = -v;
    }
    if (trigger) {
        v = std::max(v, 0.0f);
    }
    const float size = std::fabs(v);
    if (size < SdlGamepads::kDeadZone) {
        return 0;
    }
    // Output starts from 0 at the edge of the dead zone instead of jumping to 0.15, and still
    // reaches 1: a size of 0.575 gives (0.575 - 0.15) / 0.85 = 0.5. copysign puts the direction
    // back.
    return std::copysign((size - SdlGamepads::kDeadZone) / (1 - SdlGamepads::kDeadZone), v);
}

}  // namespace

bool SdlGamepads::Open() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warning(fmt::format("Game controllers cannot be read: {}", SDL_GetError()));
        return false;
    }
    open_ = true;
    // Pads plugged in before the start arrive as SDL_CONTROLLERDEVICEADDED events too.
    return true;
}

SdlGamepads::~SdlGamepads() {
    // Controllers are closed while the subsystem is still running. The quit below is skipped if
    // Open never succeeded, which keeps SDL's own init count balanced.
    for (auto& [id, controller] : opened_) {
        SDL_GameControllerClose(static_cast<SDL_GameController*>(controller));
    }
    if (open_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

bool SdlGamepads::Handle(const void* sdlEvent) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            if (!open_) {
                return true;
            }
            // In an added event `which` is a device index, whereas in the other controller events
            // it is the instance id. The id is therefore looked up from the opened controller
            // before it is used as a key.
            SDL_GameController* controller = SDL_GameControllerOpen(e.cdevice.which);
            if (!controller) {
                Log::Warning(fmt::format("A game controller cannot be opened: {}", SDL_GetError()));
                return true;
            }
            const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
            if (opened_.count(id)) {
                // SDL counts opens of one device, so this close gives back the extra reference and
                // the stored controller stays open.
                SDL_GameControllerClose(controller);  // the same pad, reported twice
                return true;
            }
            opened_[id] = controller;
            const char* name = SDL_GameControllerName(controller);
            Log::Info(fmt::format("Game controller connected: {}", name ? name : "unnamed"));
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            const int id = e.cdevice.which;
            // Held keys are released even if the pad has no entry in opened_, since records in
            // pads_ are made by button and axis events alone.
            Forget(id);
            auto it = opened_.find(id);
            if (it != opened_.end()) {
                SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
                opened_.erase(it);
                Log::Info("Game controller disconnected");
            }
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (const char* key = ButtonKey(e.cbutton.button)) {
                SetButton(e.cbutton.which, key, e.type == SDL_CONTROLLERBUTTONDOWN);
            }
            return true;
        case SDL_CONTROLLERAXISMOTION:
            SetAxis(e.caxis.which, e.caxis.axis, e.caxis.value);
            return true;
        default:
            return false;
    }
}

// The asking pad is left out because SetButton has already updated its record. With pads 0 and 1
// both holding "pad a", a release on 0 finds 1 and sends nothing; the later release on 1 finds
// nobody and sends the key up.
bool SdlGamepads::HeldElsewhere(int pad, const std::string& key) const {
    for (const auto& [id, state] : pads_) {
        if (id != pad && state.buttons.count(key)) {
            return true;
        }
    }
    return false;
}

void SdlGamepads::SetButton(int pad, const std::string& key, bool down) {
    Pad& state = pads_[pad];
    // A state that has not changed stops here, so repeated events never reach Input.
    if (down == (state.buttons.count(key) != 0)) {
        return;
    }
    if (down) {
        state.buttons.insert(key);
    } else {
        state.buttons.erase(key);
    }
    // Two pads holding one button read as one held key.
    if (!HeldElsewhere(pad, key)) {
        Input::SetKey(key, down);
    }
}

void SdlGamepads::SetAxis(int pad, int sdlAxis, short raw) {
    const char* name = AxisName(sdlAxis);
    if (!name) {
        return;
    }
    const float value = Shaped(sdlAxis, raw);
    pads_[pad].axes[name] = value;
    // The thresholds apply to the shaped value. Press above 0.5 means a raw travel of about 0.575,
    // and release below 0.3 means about 0.405; anywhere between, the trigger keeps its last state.
    if (sdlAxis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || sdlAxis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
        const char* key = sdlAxis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? "pad lt" : "pad rt";
        const bool held = pads_[pad].buttons.count(key) != 0;
        // Some slack between press and release, so a trigger resting at half way does not chatter.
        if (!held && value > 0.5f) {
            SetButton(pad, key, true);
        } else if (held && value < 0.3f) {
            SetButton(pad, key, false);
        }
    }
}

void SdlGamepads::FeedAxes() {
    std::map<std::string, float> merged;
    for (const auto& [id, state] : pads_) {
        for (const auto& [name, value] : state.axes) {
            float& m = merged[name];
            // The strongest deflection wins, whatever its sign: 0.4 and -0.7 merge to -0.7. At
            // equal size the lower instance id stays, as the map is walked in ascending order.
            if (std::fabs(value) > std::fabs(m)) {
                m = value;
            }
        }
    }
    for (const auto& [name, value] : merged) {
        // Centred axes are not fed, so Input::HasAxis stays false for a pad at rest.
        if (value != 0) {
            Input::SetAxis(name, value);
        }
    }
}

void SdlGamepads::Forget(int pad) {
    auto it = pads_.find(pad);
    if (it == pads_.end()) {
        return;
    }
    // A copy is needed because SetButton erases from the very set being walked.
    const std::set<std::string> held = it->second.buttons;
    for (const std::string& key : held) {
        SetButton(pad, key, false);
    }
    pads_.erase(pad);
}

void SdlGamepads::ReleaseAll() {
    // The ids are gathered first because Forget erases from pads_. The devices stay open, and a
    // later event from a pad starts a fresh record for it.
    std::vector<int> ids;
    for (const auto& [id, state] : pads_) {
        ids.push_back(id);
    }
    for (int id : ids) {
        Forget(id);
    }
}

}  // namespace engine
