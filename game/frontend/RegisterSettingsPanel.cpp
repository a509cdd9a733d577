/*
 * Registers the settings panel and the scene music player under text names. The panel's operations
 * take no arguments: each button has its own, such as MasterDown and MasterUp, and the step size
 * and the option stay inside SettingsPanel. Its open state is not registered, since Open and Close
 * must change it together with a count shared by all panels.
 */
#include "game/frontend/RegisterSettingsPanel.h"

#include "engine/data/Registry.h"
#include "game/frontend/MusicPlayer.h"
#include "game/frontend/SettingsPanel.h"

namespace game {

void RegisterSettingsPanel(engine::Registry& registry) {
    // The panel reference must be set for Open and Close, while sliders and labels may be left
    // out, as Refresh tests each one. Setting resetArmed to true makes the next ResetProgress
    // delete at once instead of asking first.
    registry.Add<SettingsPanel>("SettingsPanel")
        .Field("panel", &SettingsPanel::panel)
        .Field("masterSlider", &SettingsPanel::masterSlider)
        .Field("musicSlider", &SettingsPanel::musicSlider)
        .Field("effectsSlider", &SettingsPanel::effectsSlider)
        .Field("qualityLabels", &SettingsPanel::qualityLabels)
        .Field("renderScaleLabel", &SettingsPanel::renderScaleLabel)
        .Field("shadowsLabel", &SettingsPanel::shadowsLabel)
        .Field("vibrationLabel", &SettingsPanel::vibrationLabel)
        .Field("msaaLabel", &SettingsPanel::msaaLabel)
        .Field("controlsLabel", &SettingsPanel::controlsLabel)
        .Field("viewLabel", &SettingsPanel::viewLabel)
        .Field("languageLabel", &SettingsPanel::languageLabel)
        .Field("resetLabel", &SettingsPanel::resetLabel)
        .Field("resetArmed", &SettingsPanel::resetArmed)
        .Op("Open", &SettingsPanel::Open)
        .Op("Close", &SettingsPanel::Close)
        .Op("MasterDown", &SettingsPanel::MasterDown)
        .Op("MasterUp", &SettingsPanel::MasterUp)
        .Op("MusicDown", &SettingsPanel::MusicDown)
        .Op("MusicUp", &SettingsPanel::MusicUp)
        .Op("EffectsDown", &SettingsPanel::EffectsDown)
        .Op("EffectsUp", &SettingsPanel::EffectsUp)
        .Op("QualityLow", &SettingsPanel::QualityLow)
        .Op("QualityMedium", &SettingsPanel::QualityMedium)
        .Op("QualityHigh", &SettingsPanel::QualityHigh)
        .Op("NextRenderScale", &SettingsPanel::NextRenderScale)
        .Op("ToggleShadows", &SettingsPanel::ToggleShadows)
        .Op("ToggleVibration", &SettingsPanel::ToggleVibration)
        .Op("NextMsaa", &SettingsPanel::NextMsaa)
        .Op("ToggleControls", &SettingsPanel::ToggleControls)
        .Op("ToggleView", &SettingsPanel::ToggleView)
        .Op("NextLanguage", &SettingsPanel::NextLanguage)
        .Op("ResetProgress", &SettingsPanel::ResetProgress);

    // Sound group and looping are not fields because OnEnable sets them on the source itself, and
    // playback follows enabling and disabling, so there are no operations.
    registry.Add<MusicPlayer>("MusicPlayer")
        .Field("source", &MusicPlayer::source)
        .Field("music", &MusicPlayer::music);
}

}  // namespace game
