#include "game/world/CheckAspectRatio.h"

#include "engine/platform/Screen.h"

namespace game {

void CheckAspectRatio::OnStart() {
    aspectRatio =
        static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
    // In single precision 1280 / 800 lands a hair above 1.6, so 16:10 counts as wide.
    if (static_cast<double>(aspectRatio) >= 1.6) {
        CameraHD->SetActive(true);
        CameraTablet->SetActive(false);
    } else {
        CameraHD->SetActive(false);
        CameraTablet->SetActive(true);
    }
}

}  // namespace game
