/*
 * Raises onClick only while the button is interactable, active and enabled.
 */
#include "engine/ui/Button.h"

namespace engine {

bool Button::Click() {
    if (!interactable || !IsActiveAndEnabled()) {
        return false;
    }
    onClick.Raise();
    return true;
}

}  // namespace engine
