#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/ui/Label.h"

namespace game {

// The loading overlay. It shows itself while the engine loads a scene and hides when loading
// ends; meanwhile LabelUpdate, started by the scene-load button, adds a dot to "Loading" every
// labelUpdateTime seconds of game time until maxPoints show, then starts from the bare prefix.
// With dontDestroy it survives scene loads and later copies remove themselves.
class LoadingScreen : public engine::ComponentOf<LoadingScreen> {
public:
    static engine::Ref<LoadingScreen> Instance;

    bool dontDestroy = false;
    engine::Ref<engine::Object> loadingScreen;  // the overlay
    engine::Ref<engine::Label> loadingLabel;
    std::string labelPerfix = "Loading";
    float labelUpdateTime = 1;  // seconds of game time per step
    bool isShown = false;
    int32_t currentPoints = 0;  // dots shown now
    int32_t maxPoints = 3;

    void Show();
    void Hide();
    // One step of the dot animation; each step starts the next on this loading screen, under
    // the name "LabelUpdate". The caller decides who runs the first step; Hide ends the chain
    // wherever its step runs.
    engine::Sequence LabelUpdate();

    void OnCreate() override;
    void OnUpdate() override;

private:
    std::string Prefix() const;
    // Bumped by Hide: a step of an earlier chain that is still waiting (the first step runs on
    // the button, out of reach of StopSequence here) ends when it wakes.
    uint32_t labelChain = 0;
};

}  // namespace game
