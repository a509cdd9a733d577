#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/Label.h"
#include "game/frontend/LoadLevelOnClickAsync.h"

namespace game {

// The pause panel of a game scene. Esc (pauseKey), a pad's Start or the pause button stops the game
// (global time scale 0) and shows the panel; resuming puts back the time scale found at the pause,
// so a drive that had not started, or had ended, stays stopped. From the panel the player switches
// the sound player's sources off and on (AudioPlayer.MuteSounds) and goes back to the menu through
// a scene button (menuLoader), which brings the loading screen and the interstitial as every scene
// button does. While a drive has passengers aboard, leaving first asks on confirmPanel, since
// they would be lost unpaid. The panel never opens over a blocking panel (the end panel). A drive
// under way also pauses when the game goes into the background (a call, another app or tab), so
// the player comes back to the pause panel, not to a train that ran on without them.
class PauseMenu : public engine::ComponentOf<PauseMenu> {
public:
    engine::Ref<engine::Object> pausePanel;
    engine::Ref<engine::Label> soundLabel;  // optional: "Sound: On" or "Sound: Off"
    engine::Ref<LoadLevelOnClickAsync> menuLoader;
    engine::Ref<engine::Object> confirmPanel;  // optional: asks before passengers are lost
    engine::Ref<engine::Label> confirmLabel;   // optional
    std::vector<engine::Ref<engine::Object>> blockingPanels;  // no pause while one shows
    std::string pauseKey = "escape";
    bool isPaused = false;
    float savedTimeScale = 1;  // the time scale found at the pause
    bool soundOn = true;

    void Pause();
    void Resume();
    void TogglePause();
    void ToggleSound();
    void BackToMenu();
    void ConfirmLeave();
    void CancelLeave();

    void OnCreate() override;
    void OnUpdate() override;

private:
    void UpdateSoundLabel();
    bool Blocked() const;

    int backgroundSeen_ = 0;  // Platform::BackgroundCount() when last looked at
};

}  // namespace game
