#pragma once

#include "engine/core/Component.h"

namespace game {

// An on-screen pedal or steering button of a control set: held while a pointer (mouse button 0,
// or any finger) is down on it, so one finger holds the gas while another steers. It needs a Button
// on the same object, whose rectangle it uses; a button covered by another one (an open panel) is
// not held. Press and Release hold it from a script, as a finger would.
class HoldButton : public engine::ComponentOf<HoldButton> {
public:
    bool IsHeld() const;

    void Press() { pressed_ = true; }
    void Release() { pressed_ = false; }

    // A set switched off lets go of its buttons.
    void OnDisable() override { pressed_ = false; }

private:
    bool pressed_ = false;  // by Press, until Release
};

}  // namespace game
