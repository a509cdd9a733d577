/*
 * Turns each button press into a change in GameOptions and then redraws the controls from the
 * stored values, so the panel keeps no copy of a setting. Every change ends in Refresh, which
 * reads the options back and so shows what was really accepted, for example after clamping. A
 * count of open panels and the frame of the last close, both shared by all instances, let
 * PauseMenu ask through IsOpen whether Esc is already taken. ResetProgress works in two presses,
 * with resetArmed remembering the first.
 */
#include "game/frontend/SettingsPanel.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/core/Engine.h"
#include "engine/data/Strings.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Input.h"
#include "game/frontend/GameText.h"
#include "game/world/TrainView.h"

namespace game {

namespace {

constexpr int kVolumeStep = 10;  // percent
// Kept in ascending order, since NextRenderScale takes the first entry above the current value.
constexpr int32_t kRenderScales[] = {50, 70, 85, 100};
const glm::vec4 kChosen{1, 0.82f, 0.25f, 1};
const glm::vec4 kOther{1, 1, 1, 1};

// Outlives any one scene, so every panel that added to it must also take itself off, in Close or
// in OnDestroy.
int openPanels = 0;
std::uint64_t closedAfterFrame = 0;  // frame count + 1 of the last close; 0: never

// Percent to the fraction the sliders take: 70 becomes 0.7.
float Share(const GameOptions::IntOption& option) {
    return static_cast<float>(GameOptions::Get(option)) / 100.0f;
}

}  // namespace

void SettingsPanel::OnCreate() {
    if (panel) {
        panel->SetActive(false);
    }
}

void SettingsPanel::Open() {
    resetArmed = false;
    panel->SetActive(true);
    // Opening an open panel must not count it twice, or one Close would leave the count above
    // zero.
    if (!isOpen_) {
        isOpen_ = true;
        ++openPanels;
    }
    Refresh();
}

void SettingsPanel::Close() {
    resetArmed = false;
    panel->SetActive(false);
    if (isOpen_) {
        isOpen_ = false;
        --openPanels;
        // Stored one higher than the frame number, so that a close in frame 0 differs from the 0
        // that means never.
        closedAfterFrame = engine::Engine::Get().time().frameCount + 1;
    }
}

bool SettingsPanel::IsOpen() {
    // Still true for the rest of the frame in which the panel closed. A close in frame 41 stores
    // 42, which matches 41 + 1 but no longer 42 + 1. Without this, the Esc that closed the panel
    // could also resume the game when PauseMenu updates later in the same frame.
    return openPanels > 0 || closedAfterFrame == engine::Engine::Get().time().frameCount + 1;
}

void SettingsPanel::OnUpdate() {
    if (isOpen_ && (engine::Input::GetKeyDown("escape") || engine::Input::GetKeyDown("pad b"))) {
        Close();
    }
}

// A scene can unload with the panel open, as ResetProgress makes it do. The count is given back
// here, or IsOpen would stay true in the next scene and PauseMenu would ignore its key.
void SettingsPanel::OnDestroy() {
    if (isOpen_) {
        isOpen_ = false;
        --openPanels;
    }
}

// Relies on Set to clamp: a volume of 95 raised by 10 asks for 105 and is stored as 100, and 5
// lowered by 10 becomes 0.
void SettingsPanel::Step(const GameOptions::IntOption& option, int delta) {
    GameOptions::Set(option, GameOptions::Get(option) + delta);
    Refresh();
}

void SettingsPanel::MasterDown() {
    Step(GameOptions::kMasterVolume, -kVolumeStep);
}
void SettingsPanel::MasterUp() {
    Step(GameOptions::kMasterVolume, kVolumeStep);
}
void SettingsPanel::MusicDown() {
    Step(GameOptions::kMusicVolume, -kVolumeStep);
}
void SettingsPanel::MusicUp() {
    Step(GameOptions::kMusicVolume, kVolumeStep);
}
void SettingsPanel::EffectsDown() {
    Step(GameOptions::kEffectsVolume, -kVolumeStep);
}
void SettingsPanel::EffectsUp() {
    Step(GameOptions::kEffectsVolume, kVolumeStep);
}

void SettingsPanel::QualityLow() {
    GameOptions::SetQualityPreset(GameOptions::Low);
    Refresh();
}
void SettingsPanel::QualityMedium() {
    GameOptions::SetQualityPreset(GameOptions::Medium);
    Refresh();
}
void SettingsPanel::QualityHigh() {
    GameOptions::SetQualityPreset(GameOptions::High);
    Refresh();
}

// Called after one graphics value is changed by hand, since the stored values may no longer match
// a preset.
void SettingsPanel::MarkCustom() {
    GameOptions::Set(GameOptions::kQuality, GameOptions::Custom);
}

void SettingsPanel::NextRenderScale() {
    const int32_t now = GameOptions::Get(GameOptions::kRenderScale);
    // The smallest scale is the fallback, so the choice wraps: 85 goes to 100 and 100 goes back to
    // 50. A stored value between the steps moves up to the next one, 60 to 70.
    int32_t next = kRenderScales[0];
    for (int32_t scale : kRenderScales) {
        if (scale > now) {
            next = scale;
            break;
        }
    }
    GameOptions::Set(GameOptions::kRenderScale, next);
    MarkCustom();
    Refresh();
}

void SettingsPanel::ToggleShadows() {
    // Flips 0 and 1; this works because the option's range allows no other value.
    GameOptions::Set(GameOptions::kShadows, 1 - GameOptions::Get(GameOptions::kShadows));
    MarkCustom();
    Refresh();
}

void SettingsPanel::ToggleVibration() {
    GameOptions::Set(GameOptions::kVibration, 1 - GameOptions::Get(GameOptions::kVibration));
    // Felt at once when turned on, so the player knows what the setting does.
    engine::Haptics::Vibrate(0.06f, 0.6f);
    Refresh();
}

void SettingsPanel::NextMsaa() {
    const int32_t now = GameOptions::Get(GameOptions::kMsaa);
    // Wraps in the same way as the render scale: 4 goes to 8, and 8 goes back to 0.
    int32_t next = GameOptions::kMsaaChoices[0];
    for (int32_t n : GameOptions::kMsaaChoices) {
        if (n > now) {
            next = n;
            break;
        }
    }
    GameOptions::Set(GameOptions::kMsaa, next);
    MarkCustom();
    Refresh();
}

void SettingsPanel::ToggleControls() {
    GameOptions::Set(GameOptions::kControls, 1 - GameOptions::Get(GameOptions::kControls));
    Refresh();
}

void SettingsPanel::ToggleView() {
    GameOptions::Set(GameOptions::kTrainView, 1 - GameOptions::Get(GameOptions::kTrainView));
    // A drive under the pause panel shows the new view when it resumes.
    if (TrainView* drive = TrainView::Instance.Get()) {
        drive->SetView(GameOptions::Get(GameOptions::kTrainView));
    }
    Refresh();
}

void SettingsPanel::NextLanguage() {
    const auto languages = engine::Strings::Languages();
    if (languages.empty()) {
        return;
    }
    auto it = std::find(languages.begin(), languages.end(), engine::Strings::Language());
    // The last language wraps to the first, and a current language missing from the list also
    // leads to the first. The end test comes first because it + 1 is not valid on the end
    // iterator.
    const std::string next =
        it == languages.end() || it + 1 == languages.end() ? languages.front() : *(it + 1);
    GameOptions::SetLanguage(next);
    Refresh();
}

void SettingsPanel::ResetProgress() {
    // The first press only arms the reset and changes the label to ask again. Open and Close both
    // disarm it, so an old first press cannot carry over to another visit.
    if (!resetArmed) {
        resetArmed = true;
        Refresh();
        return;
    }
    resetArmed = false;
    GameOptions::ResetProgress();
    engine::Engine& engine = engine::Engine::Get();
    // A paused drive must not come back stopped.
    engine.time().timeScale = 1;
    // Reloading the current scene builds its objects anew after the progress has been deleted.
    engine.LoadScene(engine.activeScene().name());
}

void SettingsPanel::Refresh() {
    if (masterSlider) {
        masterSlider->SetValue(Share(GameOptions::kMasterVolume));
    }
    if (musicSlider) {
        musicSlider->SetValue(Share(GameOptions::kMusicVolume));
    }
    if (effectsSlider) {
        effectsSlider->SetValue(Share(GameOptions::kEffectsVolume));
    }
    const int32_t quality = GameOptions::Get(GameOptions::kQuality);
    // A label's position is its quality value, 0 Low to 2 High, so with three labels Custom, which
    // is 3, highlights none.
    for (std::size_t i = 0; i < qualityLabels.size(); ++i) {
        if (qualityLabels[i]) {
            qualityLabels[i]->color = static_cast<int32_t>(i) == quality ? kChosen : kOther;
        }
    }
    if (renderScaleLabel) {
        GameText::ShowFormat(*renderScaleLabel, "settings.renderScale",
                             {std::to_string(GameOptions::Get(GameOptions::kRenderScale))});
    }
    if (shadowsLabel) {
        GameText::Show(*shadowsLabel, GameOptions::Get(GameOptions::kShadows) != 0
                                          ? "settings.shadows.on"
                                          : "settings.shadows.off");
    }
    if (vibrationLabel) {
        GameText::Show(*vibrationLabel, GameOptions::Get(GameOptions::kVibration) != 0
                                            ? "settings.vibration.on"
                                            : "settings.vibration.off");
    }
    if (msaaLabel) {
        const int32_t msaa = GameOptions::Get(GameOptions::kMsaa);
        // Zero samples has a text of its own, because the other one is a template with a number in
        // it.
        if (msaa == 0) {
            GameText::Show(*msaaLabel, "settings.msaa.off");
        } else {
            GameText::ShowFormat(*msaaLabel, "settings.msaa", {std::to_string(msaa)});
        }
    }
    if (controlsLabel) {
        GameText::Show(*controlsLabel, GameOptions::Get(GameOptions::kControls) != 0
                                           ? "settings.controls.tilt"
                                           : "settings.controls.buttons");
    }
    if (viewLabel) {
        GameText::Show(*viewLabel, GameOptions::Get(GameOptions::kTrainView) != 0
                                       ? "settings.view.chase"
                                       : "settings.view.cab");
    }
    if (languageLabel) {
        // The language code completes the key, so "ru" looks up "settings.language.ru"; each
        // language offered needs such an entry.
        GameText::Show(*languageLabel, "settings.language." + engine::Strings::Language());
    }
    if (resetLabel) {
        GameText::Show(*resetLabel, resetArmed ? "settings.reset.confirm" : "settings.reset");
    }
}

}  // namespace game
