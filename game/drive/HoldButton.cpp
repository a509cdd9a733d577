#include "game/drive/HoldButton.h"

#include "engine/core/Object.h"
#include "engine/platform/ButtonClicker.h"
#include "engine/platform/Input.h"
#include "engine/ui/Button.h"

namespace game {

bool HoldButton::IsHeld() const {
    if (!HasObject() || !IsActiveAndEnabled()) {
        return false;
    }
    if (pressed_) {
        return true;
    }
    const engine::Button* own = object().GetComponent<engine::Button>();
    if (!own) {
        return false;
    }
    // Any finger on it holds it; one that slides off lets go.
    for (const engine::Input::Pointer& pointer : engine::Input::pointers()) {
        if (pointer.held && engine::ButtonClicker::ButtonAt(pointer.position) == own) {
            return true;
        }
    }
    return false;
}

}  // namespace game
