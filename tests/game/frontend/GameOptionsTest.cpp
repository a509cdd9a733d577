/*
 * Tests the player's options from the panel's buttons down to the settings file and back. Start()
 * stands for launching the game: it builds a new engine on the same file, applies the stored
 * options and sets up the panel, the GameSettings and a train view. Calling it again within a test
 * shows what survives a restart. Other tests write bad values straight into the store, or press
 * the progress reset, which needs two presses with the panel left open between them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/data/SqliteSettingsStore.h"
#include "engine/data/Strings.h"
#include "engine/platform/Haptics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Label.h"
#include "game/drive/GameSettings.h"
#include "game/frontend/GameOptions.h"
#include "game/frontend/SettingsPanel.h"
#include "game/world/TrainView.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

using engine::AudioListener;
using engine::SoundGroup;
using game::GameOptions;
using game::SettingsPanel;

namespace {

// A game on a real settings file, with a Settings panel and the run's GameSettings.
class GameOptionsTest : public testing_support::EngineFixture {
protected:
    GameOptionsTest() { Start(); }
    // Volumes, language and haptics are static state that outlives the engine, so they are put
    // back here to keep one test's choices out of the next.
    ~GameOptionsTest() override {
        AudioListener::SetMasterVolume(1);
        AudioListener::SetGroupVolume(SoundGroup::Music, 1);
        AudioListener::SetGroupVolume(SoundGroup::Effects, 1);
        engine::Strings::SetLanguage("en");
        engine::Haptics::SetEnabled(true);
    }

    // A start of the game: a fresh engine on the same file, the stored options applied.
    void Start() {
        // The old engine is destroyed before the new one is built; assigning over it would
        // construct the new one while the old was still alive.
        engine_.reset();
        game::GameSettings::Instance.Reset();
        // A bad value is warned of once and then remembered, so a new run has to forget that to be
        // able to warn again.
        GameOptions::ForgetWarnings();
        engine_ = std::make_unique<engine::Engine>();
        // The directory lasts as long as the fixture, so each Start() opens the file that the run
        // before it wrote. ApplyAll() reads from this store and has to come after it.
        engine().SetSettings(std::make_shared<engine::SqliteSettingsStore>(
            engine::SqliteSettingsStore::FileIn(dir_.path())));
        GameOptions::ApplyAll();
        engine::Object& holder = Staged("Settings");
        settings_ = &holder.AddComponent<game::GameSettings>();
        // Set before activation, so the component is already configured when it starts.
        settings_->dontDestroy = false;
        holder.SetActive(true);
        engine::Object& ui = Staged("SettingsUI");
        panel_ = &ui.AddComponent<SettingsPanel>();
        panel_->panel = &engine().CreateObject("Panel", &ui);
        reset_ = &engine().CreateObject("Reset", &ui).AddComponent<engine::Label>();
        panel_->resetLabel = reset_;
        ui.SetActive(true);
        // A drive's views, to switch from the panel.
        engine::Object& views = Staged("Views");
        cab_ = &engine().CreateObject("Cab", &views).AddComponent<engine::Camera>();
        views.AddComponent<game::TrainView>().cabCamera = cab_;
        views.SetActive(true);
        Frames(1);
    }
    engine::SettingsStore& store() { return engine().settings(); }

    testing_support::TempDir dir_{"options"};
    game::GameSettings* settings_ = nullptr;
    SettingsPanel* panel_ = nullptr;
    engine::Label* reset_ = nullptr;
    engine::Camera* cab_ = nullptr;
};

TEST_F(GameOptionsTest, EachChoiceIsStoredAppliedAtOnceAndRestoredAtTheNextStart) {
    struct Case {
        const char* what;
        void (SettingsPanel::*press)();  // the panel's button
        // The integer keys and values expected in the store after the press. The language is
        // stored as text, so its list is empty and it is checked separately after the loop.
        std::vector<std::pair<const char*, int>> stored;
        // Looks at the running state and not the file. It is called again after the restart, so it
        // reaches objects through Instance or the fixture's members, which by then refer to the
        // new run.
        std::function<bool()> inForce;
    };
    const Case cases[] = {
        {"master",
         &SettingsPanel::MasterDown,
         {{"volumeMaster", 90}},
         [] { return AudioListener::MasterVolume() == 0.9f; }},
        {"music",
         &SettingsPanel::MusicUp,
         {{"volumeMusic", 80}},
         [] { return AudioListener::GroupVolume(SoundGroup::Music) == 0.8f; }},
        {"effects",
         &SettingsPanel::EffectsDown,
         {{"volumeEffects", 90}},
         [] { return AudioListener::GroupVolume(SoundGroup::Effects) == 0.9f; }},
        {"preset",
         &SettingsPanel::QualityLow,
         {{"graphicsQuality", 0}, {"renderScale", 70}, {"shadows", 0}, {"msaa", 0}},
         [] { return GameOptions::Get(GameOptions::kMsaa) == 0; }},
        {"controls",
         &SettingsPanel::ToggleControls,
         {{"controlsType", 1}},
         [] {
             return game::GameSettings::Instance->controlsType == game::ControlsType::Accelerometer;
         }},
        {"train view",
         &SettingsPanel::ToggleView,
         {{"TrainView", 1}},
         [this] {
             // Three things have to agree: the stored option, the view in use and the cab camera
             // being off.
             return GameOptions::Get(GameOptions::kTrainView) == 1 &&
                    game::TrainView::Instance->view == game::TrainView::Chase && !cab_->enabled();
         }},
        {"vibration",
         &SettingsPanel::ToggleVibration,
         {{"vibration", 0}},
         [] { return !engine::Haptics::Enabled(); }},
        {"language",
         &SettingsPanel::NextLanguage,
         {},
         [] { return engine::Strings::Language() == "ru"; }},
    };
    // The presses run in turn on one panel and add up. A volume moves in steps of 10 percent, so
    // one press down from 100 stores 90 and the listener reports 0.9.
    for (const Case& c : cases) {
        SettingsPanel& panel = *panel_;
        (panel.*c.press)();
        for (const auto& [key, value] : c.stored) {
            // The fallback of -1 tells a missing key from a stored 0, which is what the low preset
            // writes for shadows and msaa.
            EXPECT_EQ(store().GetInt(key, -1), value) << c.what << " " << key;
        }
        EXPECT_TRUE(c.inForce()) << c.what << " applies at once";
    }
    EXPECT_EQ(store().GetString("language"), "ru");

    // What the last run left is in force again after a restart.
    AudioListener::SetMasterVolume(1);
    // These are moved off the chosen values first; otherwise they would simply still be in force,
    // and the check after Start() would prove nothing about the file.
    AudioListener::SetGroupVolume(SoundGroup::Music, 1);
    AudioListener::SetGroupVolume(SoundGroup::Effects, 1);
    engine::Strings::SetLanguage("en");
    engine::Haptics::SetEnabled(true);
    Start();
    for (const Case& c : cases) {
        EXPECT_TRUE(c.inForce()) << c.what << " after a restart";
    }
    // The preset's own check looks only at msaa, so this confirms that another of its values was
    // restored.
    EXPECT_EQ(GameOptions::Get(GameOptions::kRenderScale), 70);
}

// Values are written directly to the store, since the point is what Get() does with a number the
// option does not allow, such as 150 for the master volume.
TEST_F(GameOptionsTest, AStoredValueOutOfRangeIsOneWarningAndTheDefault) {
    struct Case {
        const GameOptions::IntOption& option;
        int stored;
    };
    const Case cases[] = {
        {GameOptions::kMasterVolume, 150}, {GameOptions::kMusicVolume, -1},
        {GameOptions::kQuality, 7},        {GameOptions::kRenderScale, 10},
        {GameOptions::kMsaa, 3},           {GameOptions::kControls, 2},
        {GameOptions::kTrainView, 5},
    };
    for (const Case& c : cases) {
        store().SetInt(c.option.key, c.stored);
        // Emptied for each case, so the count below covers this option alone.
        engine::Log::ClearCapture();
        EXPECT_EQ(GameOptions::Get(c.option), c.option.defaultValue) << c.option.key;
        // The second read has to give the default again without a second warning.
        EXPECT_EQ(GameOptions::Get(c.option), c.option.defaultValue) << c.option.key;
        ASSERT_EQ(Warnings().size(), 1u) << c.option.key;
        EXPECT_NE(Warnings()[0].find(c.option.key), std::string::npos) << Warnings()[0];
        // Falling back does not repair the file: 150 is still there after both reads.
        EXPECT_EQ(store().GetInt(c.option.key), c.stored) << "the stored value is kept";
    }
    // A text where a number belongs, and a language without a table.
    store().SetString("volumeEffects", "loud");
    store().SetString("language", "xx");
    engine::Log::ClearCapture();
    EXPECT_EQ(GameOptions::Get(GameOptions::kEffectsVolume), 100);
    // Two calls that have to agree and warn only once between them. With the one for volumeEffects
    // that makes the two warnings expected below.
    EXPECT_EQ(GameOptions::Language(), GameOptions::Language());
    EXPECT_EQ(Warnings().size(), 2u);
}

// The store gets four progress entries followed by three that a reset has to spare.
TEST_F(GameOptionsTest, ResetProgressDeletesNothingUntilItIsConfirmed) {
    store().SetInt("shopcurrency", 900);
    store().SetInt("BestScore", 4321);
    store().SetInt("lockitem_3", 1);
    store().SetString("timebaseditem_0", "638000000000000000");
    store().SetInt("volumeMaster", 40);
    store().SetInt("Reward_Tg_url", 1);
    store().SetString("language", "ru");
    const std::vector<std::string> before = store().Keys();

    // The first press only arms the reset and switches the label to the confirmation text; the
    // second one deletes.
    panel_->ResetProgress();
    EXPECT_EQ(store().Keys(), before);
    EXPECT_TRUE(panel_->resetArmed);
    EXPECT_EQ(reset_->key, "settings.reset.confirm");

    panel_->ResetProgress();
    // Keys come back sorted with capitals first, not in the order they were stored.
    EXPECT_EQ(store().Keys(),
              (std::vector<std::string>{"Reward_Tg_url", "language", "volumeMaster"}));
    EXPECT_FALSE(panel_->resetArmed);
}

// Arms the reset, closes and reopens the panel, then presses once more. That press only arms
// again; had the first one still counted, it would have deleted shopcurrency.
TEST_F(GameOptionsTest, ClosingThePanelDisarmsTheReset) {
    store().SetInt("shopcurrency", 900);
    panel_->Open();
    panel_->ResetProgress();
    panel_->Close();
    panel_->Open();
    panel_->ResetProgress();
    EXPECT_TRUE(store().HasKey("shopcurrency"));
}

}  // namespace
