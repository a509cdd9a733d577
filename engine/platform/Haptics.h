#pragma once

#include <vector>

namespace engine {

// Short vibrations that answer a touch or a knock: the phone's motor in the browser, the rumble
// of every plugged-in game controller in the window. Headless (the default; the windowed app
// switches it off) a pulse is only recorded. While the player has vibration off nothing is felt
// or recorded.
class Haptics {
public:
    struct Pulse {
        float seconds = 0;   // how long, at most kLongest
        float strength = 0;  // 0..1; phones have one strength and ignore it
    };
    static constexpr float kLongest = 1;  // seconds: a pulse is feedback, never an alarm

    // Lengths and strengths are clamped into range; a pulse of no length, or of a length or
    // strength that is not a number, does nothing.
    static void Vibrate(float seconds, float strength);

    static void SetEnabled(bool enabled);
    static bool Enabled();
    static void SetHeadless(bool headless);
    // The latest pulses given (up to 64), oldest first (tests, console).
    static const std::vector<Pulse>& Given();
    static void ClearGiven();
};

}  // namespace engine
