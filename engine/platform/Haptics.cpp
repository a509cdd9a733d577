#include "engine/platform/Haptics.h"

#include <algorithm>
#include <cmath>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <SDL2/SDL.h>
#endif

namespace engine {

namespace {

constexpr std::size_t kKept = 64;

struct State {
    bool enabled = true;
    bool headless = true;
    std::vector<Haptics::Pulse> given;
};

State& TheState() {
    static State state;
    return state;
}

void Feel(const Haptics::Pulse& pulse) {
    const int ms = std::max(1, static_cast<int>(std::lround(pulse.seconds * 1000)));
#ifdef __EMSCRIPTEN__
    // Browsers without a motor (or without the call, as on iPhones) simply feel nothing.
    EM_ASM(
        {
            if (navigator.vibrate) {
                navigator.vibrate($0);
            }
        },
        ms);
#else
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        return;
    }
    const auto level = static_cast<Uint16>(std::lround(pulse.strength * 0xFFFF));
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) {
            continue;
        }
        // Only the pads the input layer opened are found; a pad without a motor says so by
        // refusing, which is no fault.
        if (SDL_GameController* pad =
                SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i))) {
            SDL_GameControllerRumble(pad, level, level, static_cast<Uint32>(ms));
        }
    }
#endif
}

}  // namespace

void Haptics::Vibrate(float seconds, float strength) {
    State& state = TheState();
    if (!state.enabled || !std::isfinite(seconds) || !std::isfinite(strength) || seconds <= 0) {
        return;
    }
    const Pulse pulse{std::min(seconds, kLongest), std::clamp(strength, 0.0f, 1.0f)};
    if (pulse.strength <= 0) {
        return;
    }
    // The record is for tests and the console: the newest few are enough, and a long drive
    // must not grow it without end.
    if (state.given.size() >= kKept) {
        state.given.erase(state.given.begin());
    }
    state.given.push_back(pulse);
    if (!state.headless) {
        Feel(pulse);
    }
}

void Haptics::SetEnabled(bool enabled) {
    TheState().enabled = enabled;
}

bool Haptics::Enabled() {
    return TheState().enabled;
}

void Haptics::SetHeadless(bool headless) {
    TheState().headless = headless;
}

const std::vector<Haptics::Pulse>& Haptics::Given() {
    return TheState().given;
}

void Haptics::ClearGiven() {
    TheState().given.clear();
}

}  // namespace engine
