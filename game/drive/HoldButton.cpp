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
    return own && engine::Input::GetMouseButton(0) &&
           engine::ButtonClicker::ButtonAt(engine::Input::mousePosition()) == own;
}

}  // namespace game
