#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "assets/scenes/ShippedSceneFixture.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/SoundClip.h"
#include "engine/core/Engine.h"
#include "engine/data/SettingsStore.h"
#include "engine/data/Strings.h"
#include "engine/platform/ButtonClicker.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputSystem.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SpriteWidget.h"
#include "game/drive/FirstDriveHints.h"
#include "game/drive/MakeGame.h"
#include "game/frontend/GameOptions.h"
#include "game/frontend/PauseMenu.h"
#include "game/world/StationGuide.h"
#include "game/world/StopGauge.h"
#include "game/world/Train.h"

namespace {

constexpr float kMetresPerSecondPerMph = 0.44704f;

// The shipped subway scenes as a player drives them, with the sounds recorded.
class DriveFeedbackTest : public testing_support::ShippedSceneFixture {
protected:
    DriveFeedbackTest() : plays_(std::make_shared<engine::RecordingAudioBackend>()) {
        engine::AudioBackend::Use(plays_);
    }
    ~DriveFeedbackTest() override {
        engine::AudioBackend::Use(std::make_shared<engine::RecordingAudioBackend>());
        engine::Strings::SetLanguage("en");  // a failed language test leaves no Russian behind
    }

    std::string Text(const std::string& path) {
        engine::Object* o = engine().Find(path);
        auto* label = o ? o->GetComponent<engine::Label>() : nullptr;
        return label ? label->text : "<no label at " + path + ">";
    }
    bool Shown(const std::string& path) {
        engine::Object* o = engine().Find(path);
        return o && o->activeInHierarchy();
    }
    void StartDrive(const std::string& scene) {
        ASSERT_TRUE(Load(scene)) << testing::PrintToString(Errors());
        Run(2);
        Click("/Select/Start");
        Run(1);
    }
    game::Train& Cab() { return *game::Train::Instance; }
    game::MakeGame& Game() { return *game::MakeGame::Instance; }
    game::StationGuide& Guide() { return *game::StationGuide::Instance; }
    void SetLevers(bool power, bool brake) {
        if (Cab().isAccel != power) {
            Click("/HUD/Cab/Accel");
        }
        if (Cab().isBreak != brake) {
            Click("/HUD/Cab/Brake");
        }
    }
    // Drives on to the next mark and stands shortOf metres before it (less than 0: past it),
    // braking as a careful driver does.
    void StopAt(float shortOf) {
        bool moved = false;
        for (int frame = 0; frame < 60 * 120; ++frame) {
            const float v = Game().carSpeed * kMetresPerSecondPerMph;
            const float stopping = v * v / (2 * 1.3f) + v / 60;
            const bool brake = Guide().distanceToMark - shortOf <= stopping;
            SetLevers(!brake, brake);
            Run(1);
            moved = moved || Game().carSpeed > 0;
            if (moved && Game().carSpeed == 0) {
                return;
            }
        }
        FAIL() << "the train did not come to a stand";
    }
    int Metres(const std::string& next) {
        const std::size_t dot = next.rfind("\u00b7 ");
        return dot == std::string::npos ? -1 : std::stoi(next.substr(dot + 3));
    }

    std::shared_ptr<engine::RecordingAudioBackend> plays_;
};

TEST_F(DriveFeedbackTest, TheNextStationCountsDownToItsMarkAndThenPointsOn) {
    StartDrive("Metro");
    EXPECT_EQ(Text("/HUD/Next"), "Next: Riverside \u00b7 60 m");
    SetLevers(true, false);
    int last = 1000;
    for (int i = 0; i < 4; ++i) {
        Run(60);
        const std::string next = Text("/HUD/Next");
        EXPECT_EQ(next.rfind("Next: Riverside \u00b7 ", 0), 0u) << next;
        EXPECT_LT(Metres(next), last) << next;
        last = Metres(next);
    }
    StopAt(1.5f);
    Run(1);
    ASSERT_GT(Guide().distanceToMark, 0.5f);
    EXPECT_EQ(Text("/HUD/StopLine"),
              fmt::format("Stopped {:.1f} m short of the mark", Guide().distanceToMark));
    // Served: the guide names the next station at once, and the stop is counted.
    Click("/HUD/Cab/Doors");
    Run(2);
    EXPECT_EQ(Guide().stationsServed, 1);
    EXPECT_NEAR(Guide().MeanStopDistance(), Guide().distanceToMark, 0.01f);
    EXPECT_EQ(Text("/HUD/Next").rfind("Next: Market \u00b7 ", 0), 0u) << Text("/HUD/Next");
    EXPECT_GT(Metres(Text("/HUD/Next")), 300);
    EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());
}

TEST_F(DriveFeedbackTest, AStopPastTheMarkSaysSo) {
    StartDrive("Metro");
    StopAt(-4);
    Run(1);
    ASSERT_LT(Guide().distanceToMark, -0.5f);
    EXPECT_EQ(Text("/HUD/StopLine"),
              fmt::format("Stopped {:.1f} m past the mark", -Guide().distanceToMark));
}

// A stop at the mark is cheered, once: the line turns green, the jingle plays and the phone
// buzzes; standing on, or a stop elsewhere, cheers nothing more.
TEST_F(DriveFeedbackTest, AStopAtTheMarkIsCheeredOnce) {
    StartDrive("Metro");
    Guide().markTolerance = 2;  // the test's driver brakes within a metre or so
    const glm::vec4 plain = engine().Find("/HUD/StopLine")->GetComponent<engine::Label>()->color;
    plays_->TakePlays();
    StopAt(0);
    engine::Haptics::ClearGiven();
    Run(30);
    ASSERT_LE(std::fabs(Guide().distanceToMark), 2.0f);
    EXPECT_EQ(Text("/HUD/StopLine"), "Perfect stop, right at the mark!");
    const auto* line = engine().Find("/HUD/StopLine")->GetComponent<engine::Label>();
    EXPECT_EQ(line->color, Guide().atMarkColor);
    EXPECT_NE(line->color, plain);
    int jingles = 0;
    for (const engine::SoundPlayRecord& play : plays_->TakePlays()) {
        jingles += play.clip == "Success";
    }
    EXPECT_EQ(jingles, 1);
    EXPECT_EQ(engine::Haptics::Given().size(), 1u) << "one buzz for the stop";
    // Power away: the line clears and takes its own colour back.
    SetLevers(true, false);
    Run(60);
    EXPECT_EQ(Text("/HUD/StopLine"), "");
    EXPECT_EQ(line->color, plain);
}

// The stopping gauge: shown while a station not yet served comes, its marker the front against
// the mark on a square-root scale, green at the mark, red while the train is too fast to stop
// there on the full brake; gone once the doors open and once the platform is overrun.
TEST_F(DriveFeedbackTest, TheStopGaugeShowsTheFrontAgainstTheMarkWhileAStationComes) {
    StartDrive("Metro");
    const game::StopGauge& gauge = *engine().Find("/HUD")->GetComponent<game::StopGauge>();
    const float half = gauge.halfWidth;
    const struct {
        float metresShort;
        float offset;
    } scale[] = {{gauge.approachMetres, -half},         {gauge.approachMetres * 4, -half},
                 {gauge.approachMetres / 4, -half / 2}, {0, 0},
                 {-gauge.approachMetres / 4, half / 2}, {-gauge.approachMetres * 2, half}};
    for (const auto& c : scale) {
        EXPECT_NEAR(gauge.MarkerOffset(c.metresShort), c.offset, 1e-3f) << c.metresShort;
    }
    const auto* marker =
        engine().Find("/HUD/StopGauge/Marker")->GetComponent<engine::RectTransform>();
    const auto* paint =
        engine().Find("/HUD/StopGauge/Marker")->GetComponent<engine::SpriteWidget>();

    Guide().markTolerance = 2;  // the test's driver brakes within a metre or so
    Run(1);
    EXPECT_TRUE(Shown("/HUD/StopGauge")) << Guide().distanceToMark;
    StopAt(0);
    Run(2);
    ASSERT_LE(std::fabs(Guide().distanceToMark), 2.0f);
    EXPECT_NEAR(marker->offset.x, gauge.MarkerOffset(Guide().distanceToMark), 1e-3f);
    EXPECT_LE(std::fabs(marker->offset.x), gauge.ZoneHalfWidth());
    EXPECT_EQ(paint->color, gauge.atMarkColor);
    Click("/HUD/Cab/Doors");
    Run(2);
    EXPECT_FALSE(Shown("/HUD/StopGauge")) << "served";

    // On to Market at full power without braking.
    Click("/HUD/Cab/Doors");
    Run(120);
    SetLevers(true, false);
    int hiddenFar = 0;
    int redFrames = 0;
    for (int frame = 0; frame < 60 * 120 && Guide().nextStation == "Market"; ++frame) {
        Run(1);
        const float metres = Guide().distanceToMark;
        const float speed = Game().carSpeed;
        if (metres > gauge.approachMetres) {
            EXPECT_FALSE(Shown("/HUD/StopGauge")) << metres;
            ++hiddenFar;
        } else if (metres > Guide().markTolerance + 1) {
            ASSERT_TRUE(Shown("/HUD/StopGauge")) << metres;
            if (speed * speed * gauge.brakeMetresPerSpeedSquared > metres + Guide().markTolerance) {
                EXPECT_EQ(paint->color, gauge.tooFastColor) << metres;
                ++redFrames;
            }
        }
    }
    ASSERT_EQ(Guide().nextStation, "Old Town") << "the train overran Market";
    EXPECT_GT(hiddenFar, 0);
    EXPECT_GT(redFrames, 0);
    EXPECT_FALSE(Shown("/HUD/StopGauge")) << "the platform is behind";

    // The end panel tells how well the train stopped: Riverside at the mark, Market overrun.
    EXPECT_EQ(Guide().perfectStops, 1);
    Game().fuel = -1;
    Run(3);
    ASSERT_TRUE(Shown("/EndPanel"));
    EXPECT_EQ(Text("/EndPanel/Box/Stops"),
              fmt::format("Perfect stops: 1 \u00b7 {:.1f} m from the marks on average",
                          Guide().MeanStopDistance()));
}

TEST_F(DriveFeedbackTest, ATrainThatOverrunsThePlatformIsToldSo) {
    StartDrive("Metro");
    SetLevers(true, false);
    for (int frame = 0; frame < 60 * 60 && Guide().nextStation == "Riverside"; ++frame) {
        Run(1);
    }
    ASSERT_EQ(Guide().nextStation, "Market");
    EXPECT_EQ(Text("/HUD/StopLine"), "Overran Riverside! Brake earlier to stop at the mark");
    EXPECT_EQ(Guide().stationsServed, 0);
    // The announcement of the first station played on its approach, in English.
    bool announced = false;
    for (const engine::SoundPlayRecord& p : plays_->Plays()) {
        announced = announced || p.clip == "Announce_Riverside";
    }
    EXPECT_TRUE(announced);
    EXPECT_TRUE(Warnings().empty()) << testing::PrintToString(Warnings());
}

// A door press that does nothing says why on the stop line, for a moment: the train is moving,
// or it is pulling away (power on, no brake).
TEST_F(DriveFeedbackTest, ARefusedDoorPressSaysWhy) {
    StartDrive("Metro");
    SetLevers(true, false);
    Click("/HUD/Cab/Doors");  // at 0, but pulling away
    Run(1);
    EXPECT_FALSE(Cab().isDoorOpen);
    EXPECT_EQ(Text("/HUD/StopLine"), "Brake before you open the doors");
    Run(60);
    ASSERT_GT(Game().carSpeed, 0);
    Click("/HUD/Cab/Doors");
    Run(1);
    EXPECT_FALSE(Cab().isDoorOpen);
    EXPECT_EQ(Text("/HUD/StopLine"), "Stop the train to open the doors");
    Run(static_cast<int>(Guide().doorsNoticeSeconds * 60) + 2);
    EXPECT_EQ(Text("/HUD/StopLine"), "") << "gone again while the train runs";
    // A press that works says nothing of the kind.
    StopAt(0);
    Click("/HUD/Cab/Doors");
    Run(1);
    EXPECT_TRUE(Cab().isDoorOpen);
    const std::string line = Text("/HUD/StopLine");
    EXPECT_TRUE(line.rfind("Stopped", 0) == 0 || line == "Perfect stop, right at the mark!")
        << line;
}

TEST_F(DriveFeedbackTest, TheAnnouncementIsRussianOnARussianDevice) {
    engine::Platform::SetLanguage("ru");
    StartDrive("Metro");
    SetLevers(true, false);
    Run(30);
    engine::Platform::SetLanguage("");
    std::vector<std::string> clips;
    for (const engine::SoundPlayRecord& p : plays_->Plays()) {
        if (p.clip.rfind("Announce_", 0) == 0) {
            clips.push_back(p.clip);
        }
    }
    EXPECT_EQ(clips, std::vector<std::string>{"Announce_Riverside_ru"});
}

TEST_F(DriveFeedbackTest, EveryMenuButtonClicks) {
    ASSERT_TRUE(Load("Menu"));
    Run(2);
    plays_->TakePlays();
    for (const char* button : {"/Canvas/Rewards/Free", "/Canvas/Wallet/RewardDialog/Box/No"}) {
        Click(button);
        Run(1);
        const std::vector<engine::SoundPlayRecord> played = plays_->TakePlays();
        ASSERT_FALSE(played.empty()) << button;
        EXPECT_EQ(played[0].clip, "Click") << button;
        EXPECT_EQ(played[0].source, "/Clicks") << button;
    }
}

TEST_F(DriveFeedbackTest, EachHintShowsUntilItsActionIsDoneAndStaysDoneInLaterRuns) {
    StartDrive("Metro");
    EXPECT_EQ(Text("/HUD/Hint/Text"), "Release the brake: tap Brake");
    EXPECT_TRUE(Shown("/HUD/Hint"));
    Click("/HUD/Cab/Brake");
    Run(1);
    EXPECT_EQ(engine().settings().GetInt("Hint_ReleaseBrake"), 1);
    EXPECT_EQ(Text("/HUD/Hint/Text"), "Tap Power to accelerate");
    Click("/HUD/Cab/Accel");
    Run(1);
    EXPECT_EQ(engine().settings().GetInt("Hint_Power"), 1);
    Run(60);
    EXPECT_EQ(Text("/HUD/Hint/Text"), "Brake to stop with the cab at the red STOP mark");
    StopAt(1);
    Run(1);
    EXPECT_EQ(engine().settings().GetInt("Hint_StopAtMark"), 1);
    EXPECT_EQ(Text("/HUD/Hint/Text"), "Tap Doors to let the passengers board");
    Click("/HUD/Cab/Doors");
    Run(1);
    EXPECT_EQ(engine().settings().GetInt("Hint_OpenDoors"), 1);
    EXPECT_FALSE(Shown("/HUD/Hint"));
    Run(60 * 3 + 5);
    EXPECT_EQ(Text("/HUD/Hint/Text"), "Close the doors to drive on");
    Click("/HUD/Cab/Doors");
    Run(1);
    EXPECT_EQ(engine().settings().GetInt("Hint_CloseDoors"), 1);
    EXPECT_FALSE(Shown("/HUD/Hint"));

    // The next run of the scene, on the same store: the brake is on, and no hint shows.
    StartDrive("Metro");
    for (int i = 0; i < 30; ++i) {
        Run(1);
        ASSERT_FALSE(Shown("/HUD/Hint")) << Text("/HUD/Hint/Text");
    }
    EXPECT_TRUE(Cab().isBreak);
}

// Three passengers on the 1.25 train: 60 earned, 75 paid. Metro keeps its distance record,
// Metro Rush its own; neither touches the other's.
TEST_F(DriveFeedbackTest, TheEndPanelTellsTheDriveAndEachModeKeepsItsOwnRecord) {
    struct Case {
        const char* scene;
        const char* key;
        bool newRecord;
    };
    engine().settings().SetInt("BestScore", 5000);
    for (const Case c :
         {Case{"Metro", "BestScore", false}, Case{"Metro Rush", "BestScore_MetroRush", true}}) {
        SCOPED_TRACE(c.scene);
        StartDrive(c.scene);
        SetLevers(true, false);
        Run(120);
        // One clock on the HUD: the time left against the clock, else the ride's time.
        EXPECT_EQ(Shown("/HUD/Timer"), Game().isCollectedItem);
        EXPECT_EQ(Shown("/HUD/Time"), !Game().isCollectedItem);
        Game().countPickUpItems = 3;
        Game().itemIndex = 1;
        if (Game().isCollectedItem) {
            Game().timeInSeconds = 0;
        } else {
            Game().fuel = -1;
        }
        plays_->TakePlays();
        Run(3);
        ASSERT_TRUE(Shown("/EndPanel"));
        EXPECT_EQ(Text("/EndPanel/Box/Earned"), "You Earn: 60");
        EXPECT_EQ(Text("/EndPanel/Box/Bonus"), "x1.25 train bonus: 75 added to your wallet");
        const std::string summary = Text("/EndPanel/Box/Summary");
        if (Game().isCollectedItem) {
            EXPECT_EQ(summary, "3 passengers  \u00b7  0 stations served");
            EXPECT_EQ(Text("/EndPanel/Box/Best"), "Best: 60");
            EXPECT_EQ(engine().settings().GetInt(c.key), 60);
        } else {
            // The score is the speed (mph) run over time: no metres, so no unit.
            const int distance = static_cast<int>(Game().currentDistance);
            EXPECT_GT(distance, 0);
            EXPECT_EQ(summary,
                      fmt::format("Distance: {}  \u00b7  3 passengers  \u00b7  0 stations served",
                                  distance));
            EXPECT_EQ(Text("/EndPanel/Box/Best"), "Best: 5000");
        }
        EXPECT_EQ(Shown("/EndPanel/Box/NewRecord"), c.newRecord);
        EXPECT_EQ(Text("/EndPanel/Box/Stops"), "") << "no station served";
        EXPECT_EQ(engine().settings().GetInt("BestScore"), 5000);
        // A record is cheered once, even when a change of language writes the panel again.
        engine::Strings::SetLanguage("ru");
        Run(2);
        engine::Strings::SetLanguage("en");
        Run(2);
        int cheers = 0;
        for (const engine::SoundPlayRecord& p : plays_->TakePlays()) {
            cheers += p.clip == "Success" ? 1 : 0;
        }
        EXPECT_EQ(cheers, c.newRecord ? 1 : 0);
    }
}

// Switching the language in Settings mid-drive: texts written once (the stop line, the end
// panel) are written again, the per-frame ones follow, station names included.
TEST_F(DriveFeedbackTest, AChangeOfLanguageRewritesTheHudAndTheEndPanel) {
    StartDrive("Metro");
    StopAt(1.5f);
    Run(1);
    ASSERT_GT(Guide().distanceToMark, 0.5f);
    const std::string shortBy = fmt::format("{:.1f}", Guide().distanceToMark);
    EXPECT_EQ(Text("/HUD/StopLine"), "Stopped " + shortBy + " m short of the mark");

    engine::Strings::SetLanguage("ru");
    Run(1);
    std::string shortByComma = shortBy;  // Russian writes a decimal comma
    shortByComma[shortByComma.find('.')] = ',';
    EXPECT_EQ(Text("/HUD/StopLine"), "Не доехали до знака " + shortByComma + " м");
    EXPECT_EQ(Text("/HUD/Next").rfind("Следующая: Набережная \u00b7 ", 0), 0u) << Text("/HUD/Next");
    EXPECT_EQ(Text("/HUD/Aboard"), "Пасс.: 0 \u00b7 монет: 0");

    Game().countPickUpItems = 3;
    Game().fuel = -1;
    Run(3);
    ASSERT_TRUE(Shown("/EndPanel"));
    const int distance = static_cast<int>(Game().currentDistance);
    EXPECT_EQ(Text("/EndPanel/Box/Summary"),
              fmt::format("Дистанция: {}  \u00b7  Пассажиров: 3  \u00b7  Станций: 0", distance));
    EXPECT_EQ(Text("/EndPanel/Box/Bonus"), "В кошелёк зачислено: 60");

    engine::Strings::SetLanguage("en");
    Run(1);
    EXPECT_EQ(
        Text("/EndPanel/Box/Summary"),
        fmt::format("Distance: {}  \u00b7  3 passengers  \u00b7  0 stations served", distance));
    EXPECT_EQ(Text("/EndPanel/Box/Bonus"), "60 added to your wallet");
    EXPECT_TRUE(Warnings().empty()) << testing::PrintToString(Warnings());
}

TEST_F(DriveFeedbackTest, TheHudCountsWhatThePassengersWillPayAndFlashesALowTank) {
    StartDrive("Metro");
    Game().itemIndex = 1;  // a x1.25 train
    Game().countPickUpItems = 2;
    Run(1);
    EXPECT_EQ(Text("/HUD/Aboard"), "2 aboard \u00b7 50 coins");
    // The boarding's pop-up shows what it added.
    engine::Object* popUps = engine().Find("/HUD/PopUps");
    ASSERT_EQ(popUps->children().size(), 1u);
    EXPECT_EQ(popUps->children()[0]->GetComponent<engine::Label>()->text, "+50");
    EXPECT_EQ(Text("/HUD/FuelName"), "fuel");
    Game().fuel = 0.1f;
    int shown = 0;
    int hidden = 0;
    for (int i = 0; i < 60; ++i) {
        Run(1);
        (Shown("/HUD/Fuel") ? shown : hidden) += 1;
    }
    EXPECT_GT(shown, 10);
    EXPECT_GT(hidden, 10);
    EXPECT_EQ(Text("/HUD/FuelName"), "LOW FUEL");
    // The gauge reddens while low and takes its own colour again once refuelled.
    const engine::Slider& gauge = *engine().Find("/HUD/Fuel")->GetComponent<engine::Slider>();
    EXPECT_GT(gauge.fillColor.r, 0.9f);
    EXPECT_LT(gauge.fillColor.g, 0.5f);
    Game().fuel = 1;
    Run(2);
    EXPECT_TRUE(Shown("/HUD/Fuel"));
    EXPECT_EQ(Text("/HUD/FuelName"), "fuel");
    EXPECT_LT(gauge.fillColor.r, 0.5f);
    EXPECT_GT(gauge.fillColor.g, 0.7f);
    // The refuelling pops up too, in green; the tank draining does not.
    ASSERT_EQ(popUps->children().size(), 2u);
    const engine::Label& refuelled = *popUps->children()[1]->GetComponent<engine::Label>();
    EXPECT_EQ(refuelled.text, "+Fuel");
    EXPECT_GT(refuelled.color.g, 0.9f);
    EXPECT_LT(refuelled.color.r, 0.6f);
    Run(30);
    EXPECT_LE(popUps->children().size(), 2u);
    // A boarding and a refuelling in one frame stack, a line apart, instead of printing over
    // each other; once both have faded, the next one takes the top line again.
    Run(60);
    ASSERT_EQ(popUps->children().size(), 0u);
    Game().countPickUpItems = 3;
    Game().fuel = 0.5f;
    Run(1);
    Game().fuel = 1;
    Run(1);
    ASSERT_EQ(popUps->children().size(), 2u);
    const engine::UiRect first =
        popUps->children()[0]->GetComponent<engine::RectTransform>()->Rect();
    const engine::UiRect second =
        popUps->children()[1]->GetComponent<engine::RectTransform>()->Rect();
    EXPECT_LE(second.max().y, first.min.y + 0.5f);
    Run(90);
    ASSERT_EQ(popUps->children().size(), 0u);
    Game().countPickUpItems = 4;
    Run(1);
    ASSERT_EQ(popUps->children().size(), 1u);
    EXPECT_FLOAT_EQ(popUps->children()[0]->GetComponent<engine::RectTransform>()->Rect().max().y,
                    first.max().y);
}

TEST_F(DriveFeedbackTest, TheMotorHumRisesInPitchAndVolumeWithTheSpeed) {
    StartDrive("Metro");
    SetLevers(true, false);
    Run(400);
    std::vector<engine::SoundPlayRecord> hum;
    for (const engine::SoundPlayRecord& p : plays_->TakePlays()) {
        if (p.clip == "MotorHum") {
            hum.push_back(p);
        }
    }
    ASSERT_GE(hum.size(), 3u);
    for (std::size_t i = 1; i < hum.size(); ++i) {
        EXPECT_GT(hum[i].pitch, hum[i - 1].pitch) << i;
        EXPECT_GT(hum[i].volume, hum[i - 1].volume) << i;
        EXPECT_TRUE(hum[i].loop);
    }
    EXPECT_NEAR(hum.front().pitch, 0.6f, 0.01f);  // the idle hum at the start
    // The wheels click over the joints once under way.
    Run(600);
    int clicks = 0;
    for (const engine::SoundPlayRecord& p : plays_->TakePlays()) {
        clicks += p.clip == "RailClick";
    }
    EXPECT_GE(clicks, 5);
}

// Every clip the game ships, WAV or Ogg, peaks between -6 and -1 dBFS.
TEST(ShippedSounds, EveryClipPeaksInsideTheLoudnessBand) {
    int checked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             std::filesystem::path(METRODRIVE_SOURCE_DIR) / "assets" / "sounds")) {
        const auto extension = entry.path().extension();
        if (extension != ".wav" && extension != ".ogg") {
            continue;
        }
        const std::shared_ptr<engine::SoundClip> clip =
            engine::SoundClip::LoadFile(entry.path().string());
        ASSERT_TRUE(clip) << entry.path();
        ASSERT_EQ(clip->bitsPerSample(), 16) << entry.path();
        const std::vector<std::uint8_t>& bytes = clip->samples();
        int peak = 0;
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            const int v =
                static_cast<int16_t>(static_cast<uint16_t>(bytes[i] | (bytes[i + 1] << 8)));
            peak = std::max(peak, std::abs(v));
        }
        const double dbfs = 20 * std::log10(std::max(peak, 1) / 32768.0);
        EXPECT_GE(dbfs, -6.0) << entry.path();
        EXPECT_LE(dbfs, -1.0) << entry.path();
        ++checked;
    }
    EXPECT_GT(checked, 20);
}

TEST_F(DriveFeedbackTest, LeavingAsksOnlyWithPassengersAboard) {
    for (const int aboard : {0, 3}) {
        SCOPED_TRACE(aboard);
        StartDrive("Metro");
        Game().countPickUpItems = aboard;
        Click("/HUD/PauseButton");
        Click("/Pause/Panel/Box/Menu");
        EXPECT_EQ(Shown("/Pause/Panel/Confirm"), aboard > 0);
        EXPECT_EQ(engine().IsLoading(), aboard == 0);
        if (aboard > 0) {
            EXPECT_EQ(Text("/Pause/Panel/Confirm/Text"),
                      "Leave the drive? 3 passengers aboard will be lost");
            Click("/Pause/Panel/Confirm/Stay");
            EXPECT_FALSE(Shown("/Pause/Panel/Confirm"));
            EXPECT_FALSE(engine().IsLoading());
            Click("/Pause/Panel/Box/Menu");
            Click("/Pause/Panel/Confirm/Leave");
            EXPECT_TRUE(engine().IsLoading());
        }
        Run(3);
    }
}

TEST_F(DriveFeedbackTest, TheViewSwitchesByButtonAndKeyAndIsKept) {
    StartDrive("Metro");
    engine::Camera* cab = engine().Find("/Train/CabCamera")->GetComponent<engine::Camera>();
    EXPECT_EQ(engine::Camera::Main(), cab);  // a first drive is seen from the cab
    EXPECT_EQ(Text("/HUD/View/Caption"), "View: Cab");
    Click("/HUD/View");
    EXPECT_NE(engine::Camera::Main(), cab);
    EXPECT_EQ(engine::Camera::Main()->object().parent()->name(), "Train");
    EXPECT_EQ(Text("/HUD/View/Caption"), "View: Chase");
    EXPECT_EQ(engine().settings().GetInt("TrainView", -1), 1);
    engine::Input::SetKey("v", true);
    Run(1);
    engine::Input::SetKey("v", false);
    Run(1);
    EXPECT_EQ(engine::Camera::Main(), cab);
    EXPECT_EQ(engine().settings().GetInt("TrainView", -1), 0);

    engine().settings().SetInt("TrainView", 1);
    StartDrive("Metro");
    EXPECT_EQ(Text("/HUD/View/Caption"), "View: Chase");
    EXPECT_NE(engine::Camera::Main(),
              engine().Find("/Train/CabCamera")->GetComponent<engine::Camera>());
}

// Choosing a train is seen through the showroom's camera, whichever view the player keeps; the
// drive then opens in that view.
TEST_F(DriveFeedbackTest, TheTrainChooserShowsTheShowroomInEitherView) {
    for (const char* scene : {"Metro", "Metro Rush"}) {
        for (int view : {0, 1}) {
            SCOPED_TRACE(std::string(scene) + (view == 0 ? " cab" : " chase"));
            engine().settings().SetInt("TrainView", view);
            ASSERT_TRUE(Load(scene)) << testing::PrintToString(Errors());
            Run(2);
            ASSERT_NE(engine::Camera::Main(), nullptr);
            EXPECT_EQ(engine::Camera::Main()->object().Path(), "/Select/Showroom/Camera");
            Click("/Select/Start");
            Run(1);
            const engine::Camera* cab =
                engine().Find("/Train/CabCamera")->GetComponent<engine::Camera>();
            EXPECT_EQ(engine::Camera::Main() == cab, view == 0);
            EXPECT_EQ(engine::Camera::Main()->object().parent()->name(), "Train");
        }
    }
}

TEST_F(DriveFeedbackTest, ThePausePanelNeverOpensOverTheEndPanel) {
    StartDrive("Metro");
    Game().fuel = -1;
    Run(2);
    ASSERT_TRUE(Shown("/EndPanel"));
    Click("/HUD/PauseButton");
    EXPECT_FALSE(Shown("/Pause/Panel"));
    engine::Input::SetKey("escape", true);
    Run(1);
    engine::Input::SetKey("escape", false);
    Run(1);
    EXPECT_FALSE(Shown("/Pause/Panel"));
    EXPECT_TRUE(Shown("/EndPanel/Box/Again"));
}

// Gone into the background mid-drive (a call, another app), the player comes back to the pause
// panel; in the depot or on the results there is nothing to pause.
TEST_F(DriveFeedbackTest, ADriveGoingIntoTheBackgroundPauses) {
    ASSERT_TRUE(Load("Metro")) << testing::PrintToString(Errors());
    Run(2);
    engine::Platform::NoteBackground();
    Run(1);
    EXPECT_FALSE(Shown("/Pause/Panel")) << "still choosing a train";
    Click("/Select/Start");
    Run(1);
    SetLevers(true, false);
    Run(30);
    engine::Platform::NoteBackground();
    Run(1);
    ASSERT_TRUE(Shown("/Pause/Panel"));
    EXPECT_EQ(engine().time().timeScale, 0);
    // Away again while paused: still paused, not toggled back on.
    engine::Platform::NoteBackground();
    Run(1);
    EXPECT_TRUE(Shown("/Pause/Panel"));
    Click("/Pause/Panel/Box/Resume");
    Run(1);
    EXPECT_FALSE(Shown("/Pause/Panel"));
    EXPECT_EQ(engine().time().timeScale, 1);
    Game().fuel = -1;
    Run(2);
    ASSERT_TRUE(Shown("/EndPanel"));
    engine::Platform::NoteBackground();
    Run(1);
    EXPECT_FALSE(Shown("/Pause/Panel")) << "the drive is over";
}

// The compact control set hides the cab's levers, not what the driver reads: the speed and the
// drive's time still show and count, and each button lights while what it works is on.
TEST_F(DriveFeedbackTest, TheCompactControlsShowTheSpeedTheTimeAndWhatIsOn) {
    StartDrive("Metro");
    Click("/HUD/Controls");
    Click("/HUD/ControlsChooser/Compact");
    Run(1);
    ASSERT_FALSE(Shown("/HUD/Cab"));
    ASSERT_TRUE(Shown("/HUD/CompactCab"));
    auto face = [this](const char* button) {
        return engine()
            .Find(std::string("/HUD/CompactCab/") + button)
            ->GetComponent<engine::SpriteWidget>()
            ->color;
    };
    const glm::vec4 unlit = face("Accel");
    EXPECT_NE(face("Brake"), unlit);  // a drive starts braked
    Click("/HUD/CompactCab/Brake");
    Click("/HUD/CompactCab/Accel");
    Run(1);
    EXPECT_EQ(face("Brake"), unlit);
    EXPECT_NE(face("Accel"), unlit);
    EXPECT_EQ(face("Doors"), unlit);
    Run(180);
    ASSERT_GT(Game().carSpeed, 1);
    EXPECT_TRUE(Shown("/HUD/Speed"));
    EXPECT_TRUE(Shown("/HUD/Time"));
    EXPECT_NE(Text("/HUD/Speed"), "0");
    EXPECT_NE(Text("/HUD/Time"), "00:00:00");
}

// Every press in the cab is felt: a short tick for a lever or the doors, a longer, softer buzz
// for doors refused while moving; and nothing at all once the player turns vibration off.
TEST_F(DriveFeedbackTest, TheCabsPressesAreFeltUnlessVibrationIsOff) {
    StartDrive("Metro");
    engine::Haptics::ClearGiven();
    SetLevers(true, false);  // the brake off, the power on: two throws
    ASSERT_EQ(engine::Haptics::Given().size(), 2u);
    const engine::Haptics::Pulse tick = engine::Haptics::Given()[0];
    EXPECT_GT(tick.seconds, 0);
    Run(120);
    ASSERT_GT(Game().carSpeed, 0);
    Click("/HUD/Cab/Doors");
    ASSERT_EQ(engine::Haptics::Given().size(), 3u);
    const engine::Haptics::Pulse refused = engine::Haptics::Given()[2];
    EXPECT_GT(refused.seconds, tick.seconds);
    EXPECT_LT(refused.strength, tick.strength);

    game::GameOptions::Set(game::GameOptions::kVibration, 0);
    engine::Haptics::ClearGiven();
    SetLevers(false, true);
    EXPECT_TRUE(engine::Haptics::Given().empty());
    game::GameOptions::Set(game::GameOptions::kVibration, 1);
}

// A player taps where the power lever shows: it works during the drive, and once the results
// are up the backdrop under them takes the tap, so nothing of the drive is pressed.
TEST_F(DriveFeedbackTest, TheResultsTakeTheTapsMeantForTheCabUnderThem) {
    // Taps go through the window's input and the UI's hit tests, as on a phone.
    struct Taps {
        engine::Engine& engine;
        engine::InputSystem input;
        engine::ButtonClicker clicker;
        explicit Taps(engine::Engine& e) : engine(e) {
            engine.AddSystem(&input);
            engine.AddSystem(&clicker);
        }
        ~Taps() {
            engine.RemoveSystem(&clicker);
            engine.RemoveSystem(&input);
            engine::Input::Reset();
        }
    } taps(engine());
    StartDrive("Metro");
    auto tapPower = [this] {
        const engine::UiRect rect =
            engine().Find("/HUD/Cab/Accel")->GetComponent<engine::RectTransform>()->Rect();
        engine::Input::SetMousePosition(
            engine::RectTransform::ToScreenPixels(rect.min + rect.size * 0.5f));
        engine::Input::SetMouseButton(0, true);
        Run(1);
        engine::Input::SetMouseButton(0, false);
        Run(1);
    };
    const bool before = Cab().isAccel;
    tapPower();
    ASSERT_NE(Cab().isAccel, before) << "the tap did not reach the lever";
    Game().fuel = -1;
    Run(2);
    ASSERT_TRUE(Shown("/EndPanel"));
    const bool atEnd = Cab().isAccel;
    tapPower();
    EXPECT_EQ(Cab().isAccel, atEnd);
}

}  // namespace
