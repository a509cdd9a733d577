/*
 * Keeps the player's options in the settings store and passes them on to audio, graphics,
 * vibration, controls and language. Set brings a value into range, stores it and calls Apply,
 * which reads it back through Get and hands it to the system concerned. Get checks what it reads,
 * so a stored value of the wrong type or range gives the default instead. Bad values are logged
 * once per key through a set shared by the whole process. ResetProgress works on the same store
 * but deletes only keys that IsProgressKey recognises.
 */
#include "game/frontend/GameOptions.h"

#include <algorithm>
#include <cstring>
#include <set>

#include <fmt/format.h>

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/SettingsStore.h"
#include "engine/data/Strings.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderSystem.h"
#include "game/drive/GameSettings.h"

namespace game {

namespace {

std::set<std::string>& Warned() {
    static std::set<std::string> warned;
    return warned;
}

void WarnOnce(const std::string& key, const std::string& message) {
    // insert reports true only for a key not yet in the set, which is what limits the warning to
    // one per key.
    if (Warned().insert(key).second) {
        engine::Log::Warning(message);
    }
}

bool IsMsaaChoice(int32_t value) {
    return std::find(std::begin(GameOptions::kMsaaChoices), std::end(GameOptions::kMsaaChoices),
                     value) != std::end(GameOptions::kMsaaChoices);
}

struct Preset {
    int32_t renderScale;
    int32_t shadows;
    int32_t msaa;
};

// SetQualityPreset uses the preset number as the index, so the rows must stay in the order from
// Low to High. The first row means 70 percent scale, no shadows and no MSAA.
constexpr Preset kPresets[] = {{70, 0, 0}, {85, 1, 2}, {100, 1, 4}};

bool HasTable(const std::string& code) {
    const auto languages = engine::Strings::Languages();
    return std::find(languages.begin(), languages.end(), code) != languages.end();
}

float Percent(const GameOptions::IntOption& option) {
    // A stored 85 becomes 0.85.
    return static_cast<float>(GameOptions::Get(option)) / 100.0f;
}

}  // namespace

int32_t GameOptions::Get(const IntOption& option) {
    const engine::SettingsStore& store = engine::Engine::Get().settings();
    if (!store.HasKey(option.key)) {
        return option.defaultValue;
    }
    // A wrong type is treated like a missing value, and the stored entry itself is left alone.
    if (!store.IsIntKey(option.key)) {
        WarnOnce(option.key, fmt::format("Stored setting \"{}\" is not an integer; using {}",
                                         option.key, option.defaultValue));
        return option.defaultValue;
    }
    const int32_t value = store.GetInt(option.key);
    // The range alone is not enough for MSAA, where a number between two choices lies inside the
    // limits but is not a choice.
    const bool valid = value >= option.min && value <= option.max &&
                       (std::strcmp(option.key, kMsaa.key) != 0 || IsMsaaChoice(value));
    if (!valid) {
        WarnOnce(option.key, fmt::format("Stored setting \"{}\" = {} is out of range; using {}",
                                         option.key, value, option.defaultValue));
        return option.defaultValue;
    }
    return value;
}

void GameOptions::Set(const IntOption& option, int32_t value) {
    value = std::clamp(value, option.min, option.max);
    if (std::strcmp(option.key, kMsaa.key) == 0) {
        int32_t choice = 0;
        // Keeps the last choice not above value, which is the largest only while kMsaaChoices is
        // in ascending order. With choices 2 and 4, a 3 is stored as 2; if none fits, 0 is stored.
        for (int32_t c : kMsaaChoices) {
            if (c <= value) {
                choice = c;
            }
        }
        value = choice;
    }
    engine::Engine::Get().settings().SetInt(option.key, value);
    // A good value has replaced the old one, so a bad one found later under this key is worth a
    // new warning.
    Warned().erase(option.key);
    Apply(option);
}

void GameOptions::Apply(const IntOption& option) {
    // Made a std::string so that the comparisons below compare the text and not the addresses of
    // two C strings.
    const std::string key = option.key;
    if (key == kMasterVolume.key || key == kMusicVolume.key || key == kEffectsVolume.key) {
        ApplyVolumes();
    } else if (key == kRenderScale.key || key == kShadows.key || key == kMsaa.key ||
               key == kQuality.key) {
        // For kQuality this applies the scale, shadows and MSAA already stored; only
        // SetQualityPreset rewrites those three.
        ApplyGraphics();
    } else if (key == kVibration.key) {
        engine::Haptics::SetEnabled(Get(kVibration) != 0);
    } else if (key == kControls.key) {
        // With no live GameSettings the choice simply stays in the store.
        if (GameSettings* settings = GameSettings::Instance.Get()) {
            settings->controlsType = static_cast<ControlsType>(Get(kControls));
        }
    }
    // The train view is read by the train's camera when it starts.
}

std::string GameOptions::Language() {
    const engine::SettingsStore& store = engine::Engine::Get().settings();
    if (store.HasKey(kLanguageKey)) {
        const std::string stored = store.GetString(kLanguageKey);
        // The stored code must be text and match a table's code exactly; otherwise the device's
        // language is tried, then the fallback.
        if (store.IsStringKey(kLanguageKey) && HasTable(stored)) {
            return stored;
        }
        WarnOnce(kLanguageKey,
                 fmt::format("Stored setting \"{}\" names no language with a string table; "
                             "using the device's",
                             kLanguageKey));
    }
    const std::string device = engine::Platform::Language();
    return HasTable(device) ? device : engine::Strings::kFallbackLanguage;
}

void GameOptions::SetLanguage(const std::string& code) {
    // Refused before anything is stored, so the previous choice stays in force.
    if (!HasTable(code)) {
        engine::Log::Warning(fmt::format("Language \"{}\" has no string table; not chosen", code));
        return;
    }
    engine::Engine::Get().settings().SetString(kLanguageKey, code);
    Warned().erase(kLanguageKey);
    engine::Strings::SetLanguage(code);
}

void GameOptions::SetQualityPreset(int32_t preset) {
    if (preset < Low || preset > High) {
        return;
    }
    const Preset& p = kPresets[preset];
    engine::SettingsStore& store = engine::Engine::Get().settings();
    // Written straight to the store instead of through Set, so the renderer is updated once, after
    // all four values are in place, and not with a half-changed preset.
    store.SetInt(kQuality.key, preset);
    store.SetInt(kRenderScale.key, p.renderScale);
    store.SetInt(kShadows.key, p.shadows);
    store.SetInt(kMsaa.key, p.msaa);
    ApplyGraphics();
}

// Pushes stored or default values out without writing any option. The controls choice is not
// applied here.
void GameOptions::ApplyAll() {
    ApplyVolumes();
    ApplyGraphics();
    engine::Haptics::SetEnabled(Get(kVibration) != 0);
    engine::Strings::SetLanguage(Language());
}

void GameOptions::ApplyVolumes() {
    engine::AudioListener::SetMasterVolume(Percent(kMasterVolume));
    engine::AudioListener::SetGroupVolume(engine::SoundGroup::Music, Percent(kMusicVolume));
    engine::AudioListener::SetGroupVolume(engine::SoundGroup::Effects, Percent(kEffectsVolume));
}

void GameOptions::ApplyGraphics() {
    // The one place graphics settings reach the renderer; without one (headless) they wait
    // in the store until a window opens. Until the player picks any, the renderer keeps the
    // platform's own defaults (a phone draws the world smaller and without MSAA).
    engine::RenderSystem* renderer = engine::RenderSystem::Current();
    if (!renderer) {
        return;
    }
    const engine::SettingsStore& store = engine::Engine::Get().settings();
    // One stored key is enough. If only shadows were chosen, scale and MSAA are then applied from
    // their defaults, replacing the platform's own.
    const bool chosen = store.HasKey(kQuality.key) || store.HasKey(kRenderScale.key) ||
                        store.HasKey(kShadows.key) || store.HasKey(kMsaa.key);
    if (!chosen) {
        return;
    }
    renderer->SetWorldScale(Percent(kRenderScale));
    // Starts from the renderer's current options so that those not set here keep their values.
    engine::RenderOptions options = renderer->options();
    options.msaaSamples = Get(kMsaa);
    options.shadows = Get(kShadows) != 0;
    renderer->SetOptions(options);
}

bool GameOptions::IsProgressKey(const std::string& key) {
    static const char* const kExact[] = {"shopcurrency", "BestScore", "TotalDistance",
                                         "CurrentDistance"};
    static const char* const kPrefixes[] = {"lockitem_", "timebaseditem_", "BestScore_"};
    for (const char* exact : kExact) {
        if (key == exact) {
            return true;
        }
    }
    for (const char* prefix : kPrefixes) {
        // rfind with position 0 can match only at the start of the key. "BestScore_2" counts as
        // progress, while "BestScore2" matches neither list.
        if (key.rfind(prefix, 0) == 0) {
            return true;
        }
    }
    return false;
}

void GameOptions::ResetProgress() {
    engine::SettingsStore& store = engine::Engine::Get().settings();
    int deleted = 0;
    for (const std::string& key : store.Keys()) {
        // Keys that match neither list survive the reset, so a new kind of progress value has to
        // be added to IsProgressKey to be deleted here.
        if (IsProgressKey(key)) {
            store.DeleteKey(key);
            ++deleted;
        }
    }
    engine::Log::Info(fmt::format("Progress reset: {} stored values deleted", deleted));
}

void GameOptions::ForgetWarnings() {
    // After this, a stored value that is still bad is logged again at its next read.
    Warned().clear();
}

}  // namespace game
