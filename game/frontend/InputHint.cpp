/*
 * Picks between two optional hint objects on every enable, from a single reading of whether touch
 * comes first.
 */
#include "game/frontend/InputHint.h"

#include "engine/platform/Platform.h"

namespace game {

void InputHint::OnEnable() {
    const bool touchFirst = engine::Platform::TouchFirst();
    if (engine::Object* o = keys.Get()) {
        o->SetActive(!touchFirst);
    }
    if (engine::Object* o = touch.Get()) {
        o->SetActive(touchFirst);
    }
}

}  // namespace game
