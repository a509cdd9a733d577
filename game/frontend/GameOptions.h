#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game {

// The player's settings: each declared once with its stored key, default and range, read from
// the settings store (a stored value out of range or of the wrong kind is one warning and the
// default; the stored value itself is left alone), written back, and applied at once.
class GameOptions {
public:
    struct IntOption {
        const char* key;
        int32_t defaultValue;
        int32_t min;
        int32_t max;
    };

    // Volumes in percent.
    static constexpr IntOption kMasterVolume{"volumeMaster", 100, 0, 100};
    static constexpr IntOption kMusicVolume{"volumeMusic", 70, 0, 100};
    static constexpr IntOption kEffectsVolume{"volumeEffects", 100, 0, 100};
    // 0 Low, 1 Medium, 2 High (each sets the three below), 3 Custom (the player changed one).
    static constexpr IntOption kQuality{"graphicsQuality", 2, 0, 3};
    static constexpr IntOption kRenderScale{"renderScale", 100, 50, 100};  // percent of the screen
    static constexpr IntOption kShadows{"shadows", 1, 0, 1};
    static constexpr IntOption kMsaa{"msaa", 4, 0, 8};  // samples: 0, 2, 4 or 8
    // The road vehicles' control set: ControlsType (0 on-screen buttons, 1 tilt).
    static constexpr IntOption kControls{"controlsType", 0, 0, 1};
    // The trains' camera: 0 from the cab, 1 chasing the train.
    static constexpr IntOption kTrainView{"TrainView", 0, 0, 1};
    // Pulses of the phone's motor or the pad's rumble: 1 on, 0 off.
    static constexpr IntOption kVibration{"vibration", 1, 0, 1};
    // A string: "en", "ru", or absent for the device's language.
    static constexpr const char* kLanguageKey = "language";

    enum Quality : int32_t { Low = 0, Medium = 1, High = 2, Custom = 3 };
    static constexpr int32_t kMsaaChoices[] = {0, 2, 4, 8};

    static int32_t Get(const IntOption& option);
    // Clamped into range (msaa to the nearest lower choice), stored and applied.
    static void Set(const IntOption& option, int32_t value);

    // The stored language when it has a table, else the device's (--lang, the locale, the
    // browser), else English.
    static std::string Language();
    static void SetLanguage(const std::string& code);

    // Low/Medium/High: stores the preset and its render scale, shadows and MSAA; applies them.
    static void SetQualityPreset(int32_t preset);

    // Everything stored, in force now: volumes, graphics, vibration, language. Called at start.
    static void ApplyAll();
    static void ApplyVolumes();
    static void ApplyGraphics();

    // Deletes the wallet, the records, the unlocks and the reward times; settings stay.
    static void ResetProgress();
    // Whether a stored key is progress that ResetProgress deletes.
    static bool IsProgressKey(const std::string& key);

    // Forgets which bad stored values were reported already (for a fresh store).
    static void ForgetWarnings();

private:
    static void Apply(const IntOption& option);
};

}  // namespace game
