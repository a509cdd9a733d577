#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/drive/ControlsType.h"

namespace game {

// Settings held for the whole run. With dontDestroy the first holder survives scene loads and
// every later copy removes itself.
class GameSettings : public engine::ComponentOf<GameSettings> {
public:
    static engine::Ref<GameSettings> Instance;

    bool dontDestroy = true;
    ControlsType controlsType = ControlsType::Simple;  // last choice of a ControlsChooser
    std::string totalDistancePrefName = "TotalDistance";
    std::string currentDistancePrefName = "CurrentDistance";
    int32_t selectedCar = 0;

    // Button hooks with nothing to do yet.
    void ReloadNormalBanner() {}
    void ShowInterstitialBanner() {}
    void SaveToLeaderBoard() {}

    void OnCreate() override;
};

}  // namespace game
