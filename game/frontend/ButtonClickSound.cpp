/*
 * Subscribes PlayClick once, at start, so buttons added below the object later get no click from
 * here; without a clip nothing plays.
 */
#include "game/frontend/ButtonClickSound.h"

#include "engine/core/Object.h"
#include "engine/ui/Button.h"

namespace game {

void ButtonClickSound::OnStart() {
    for (engine::Button* button : object().GetComponentsInChildren<engine::Button>(true)) {
        button->onClick.Subscribe(engine::Action::Of(this, &ButtonClickSound::PlayClick));
    }
}

void ButtonClickSound::PlayClick() {
    if (clip) {
        source->PlayOneShot(clip);
    }
}

}  // namespace game
