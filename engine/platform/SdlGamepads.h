#pragma once

#include <map>
#include <set>
#include <string>

namespace engine {

// Game controllers through SDL's game controller API, plugged in and out at any time. Each pad's
// state reaches Input under the same names whichever pad it comes from:
// - buttons as keys: "pad a", "pad b", "pad x", "pad y", "pad start", "pad back", "pad lb",
//   "pad rb", the D-pad as "pad up", "pad down", "pad left", "pad right"; and each trigger
//   pressed past half way as "pad lt" / "pad rt";
// - held axes, fed every frame while off centre: "Pad LeftX", "Pad LeftY", "Pad RightX",
//   "Pad RightY" (-1..1, right and up positive, a dead zone around the centre) and
//   "Pad LeftTrigger", "Pad RightTrigger" (0..1).
// A pad that goes releases everything it held. Hand events to Handle (SdlInput does) and call
// FeedAxes once a poll; tests feed made-up SDL events the same way.
class SdlGamepads {
public:
    static constexpr float kDeadZone = 0.15f;

    // Starts SDL's game controller subsystem and opens the pads already plugged in; false
    // (logged) when it cannot, and then no pad is read.
    bool Open();
    ~SdlGamepads();

    // Takes controller events (an SDL_Event*); true when the event was one.
    bool Handle(const void* sdlEvent);
    // Puts the held axes of every pad into Input for the next frame.
    void FeedAxes();
    // Lets go of everything every pad holds (focus lost).
    void ReleaseAll();

    int connected() const { return static_cast<int>(opened_.size()); }

private:
    struct Pad {
        std::set<std::string> buttons;    // key names held
        std::map<std::string, float> axes;  // axis name -> value after the dead zone
    };

    void SetButton(int pad, const std::string& key, bool down);
    void SetAxis(int pad, int sdlAxis, short raw);
    void Forget(int pad);
    bool HeldElsewhere(int pad, const std::string& key) const;

    bool open_ = false;
    std::map<int, void*> opened_;  // SDL_GameController* by joystick instance id
    std::map<int, Pad> pads_;      // by joystick instance id
};

}  // namespace engine
