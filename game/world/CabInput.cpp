/*
 * Maps key and pad presses to calls on the cab, once a frame. Each action is tested on its own, so
 * several can fire in one frame, while two keys of the same action pressed together still make a
 * single call.
 */
#include "game/world/CabInput.h"

#include "engine/core/Engine.h"
#include "engine/platform/Input.h"

namespace game {

namespace {
bool AnyDown(std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        if (engine::Input::GetKeyDown(key)) {
            return true;
        }
    }
    return false;
}
}  // namespace

void CabInput::OnUpdate() {
    if (engine::Engine::Get().time().timeScale == 0) {
        return;
    }
    Train* cab = train ? train.Get() : Train::Instance.Get();
    if (!cab) {
        return;
    }
    if (AnyDown({"pad rt", "w", "up"})) {
        cab->Acceleration();
    }
    if (AnyDown({"pad lt", "s", "down"})) {
        cab->Break();
    }
    if (AnyDown({"pad a", "space"})) {
        cab->ToggleDoors();
    }
    if (AnyDown({"h"})) {
        cab->Beep();
    }
}

}  // namespace game
