#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "game/frontend/GameOptions.h"

namespace game {

// The Settings panel, opened from the Menu and from the pause panel. Every choice is stored
// (GameOptions) and in force at once. Volumes step by 10% with their - and + buttons and show on
// sliders; the graphics preset sets render scale, shadows and MSAA, each of which its own button
// also cycles (the preset then reads Custom). "Reset progress" asks first: the first press only
// arms it, the second deletes the progress and loads the scene again so every balance and lock
// on screen reads the fresh state; closing the panel disarms it. Esc or a pad's B closes it.
class SettingsPanel : public engine::ComponentOf<SettingsPanel> {
public:
    engine::Ref<engine::Object> panel;
    engine::Ref<engine::Slider> masterSlider;
    engine::Ref<engine::Slider> musicSlider;
    engine::Ref<engine::Slider> effectsSlider;
    // The Low, Medium and High captions; the chosen one shows in gold.
    std::vector<engine::Ref<engine::Label>> qualityLabels;
    engine::Ref<engine::Label> renderScaleLabel;
    engine::Ref<engine::Label> shadowsLabel;
    engine::Ref<engine::Label> vibrationLabel;
    engine::Ref<engine::Label> msaaLabel;
    engine::Ref<engine::Label> controlsLabel;
    engine::Ref<engine::Label> viewLabel;
    engine::Ref<engine::Label> languageLabel;
    engine::Ref<engine::Label> resetLabel;
    bool resetArmed = false;

    void Open();
    void Close();
    void MasterDown();
    void MasterUp();
    void MusicDown();
    void MusicUp();
    void EffectsDown();
    void EffectsUp();
    void QualityLow();
    void QualityMedium();
    void QualityHigh();
    void NextRenderScale();
    void ToggleShadows();
    void ToggleVibration();
    void NextMsaa();
    void ToggleControls();
    void ToggleView();
    void NextLanguage();
    void ResetProgress();

    // A Settings panel is open now, or closed in this frame (by the key that would also
    // resume a paused game).
    static bool IsOpen();

    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void Step(const GameOptions::IntOption& option, int delta);
    void Refresh();
    void MarkCustom();

    bool isOpen_ = false;
};

}  // namespace game
