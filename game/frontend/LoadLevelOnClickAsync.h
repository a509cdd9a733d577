#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Sequence.h"

namespace game {

// A scene-load button: loads levelName asynchronously, starts the loading
// screen's dot animation and asks for an interstitial advert, in that order.
class LoadLevelOnClickAsync : public engine::ComponentOf<LoadLevelOnClickAsync> {
public:
    std::string levelName;

    void OnClick();
    // The load: the first step of the dot animation runs on this button, so it
    // ends unfinished if the button's scene unloads before its wait is over;
    // later steps run on the loading screen.
    engine::Sequence LoadNewLevel();
};

}  // namespace game
