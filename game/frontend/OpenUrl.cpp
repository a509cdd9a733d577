#include "game/frontend/OpenUrl.h"

#include "engine/core/Object.h"
#include "engine/platform/UrlOpener.h"

namespace game {

void OpenUrl::OnStart() {
    if (!android) {
        object().SetActive(false);
    }
}

void OpenUrl::OnClick() {
    // The opener refuses anything but a plain web link, so a scene's link cannot run a command.
    engine::UrlOpener::Open(andoidURL);
}

}  // namespace game
