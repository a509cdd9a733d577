/*
 * Checks how records are saved, loaded and shown, and how a score pop-up drifts and fades.
 * BestScoreTest gives the engine an in-memory settings store; Records seeds it, builds an object
 * with three labels and runs one frame so that the component loads its record. Tests then save or
 * update scores and compare the store with the label texts. ScoreTextScriptTest instead steps the
 * engine in frames of 0.25 s and follows position and alpha exactly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/core/Random.h"
#include "engine/data/MemorySettingsStore.h"
#include "engine/data/SettingsStore.h"
#include "engine/ui/Label.h"
#include "game/drive/BestScore.h"
#include "game/drive/LoadBestScore.h"
#include "game/drive/ScoreTextScript.h"
#include "support/EngineFixture.h"

using game::BestScore;
using game::ScoreType;

namespace {

class BestScoreTest : public testing_support::EngineFixture {
protected:
    // The store already exists here, because member initializers run before the constructor body
    // even though the member is declared further down.
    BestScoreTest() { engine().SetSettings(store); }

    // Passing no stored value leaves the key as it is rather than deleting it, so a caller that
    // needs an empty store must delete the key first. The label pointers refer to the object of
    // the latest call and are no longer valid once it is destroyed.
    BestScore& Records(ScoreType type, std::optional<int> stored) {
        if (stored) {
            store->SetInt("BestScore", *stored);
        }
        engine::Object& o = Staged("Records");
        best = &engine().CreateObject("Best", &o).AddComponent<engine::Label>();
        current = &engine().CreateObject("Current", &o).AddComponent<engine::Label>();
        end = &engine().CreateObject("End", &o).AddComponent<engine::Label>();
        BestScore& records = o.AddComponent<BestScore>();
        records.scoreType = type;
        records.bestScoreLabel = best;
        records.currentScoreLabel = current;
        records.endGameScoreLabel = end;
        // Activated only after the type and labels are set; the frame that follows lets the
        // component read the store.
        o.SetActive(true);
        Frames(1);
        return records;
    }
    // Tells a missing key from a stored 0, which GetInt alone would not show.
    std::optional<int> Stored() const {
        if (!store->HasKey("BestScore")) {
            return std::nullopt;
        }
        return store->GetInt("BestScore");
    }

    std::shared_ptr<engine::MemorySettingsStore> store =
        std::make_shared<engine::MemorySettingsStore>();
    engine::Label* best = nullptr;
    engine::Label* current = nullptr;
    engine::Label* end = nullptr;
};

// BestScore keeps the larger value and writes even a 0 when nothing is stored. BestTime keeps the
// smaller, but takes a stored 0 as no time yet, so 95 replaces it. TotalScore adds, 40 + 25 = 65.
// An unknown type writes nothing and does not create the key.
TEST_F(BestScoreTest, SaveFollowsTheScoreType) {
    struct Case {
        ScoreType type;
        std::optional<int> stored;
        int save;
        std::optional<int> after;
    };
    const Case cases[] = {
        {ScoreType::BestScore, 100, 99, 100},
        {ScoreType::BestScore, 100, 100, 100},
        {ScoreType::BestScore, 100, 150, 150},
        {ScoreType::BestScore, std::nullopt, 0, 0},
        {ScoreType::BestTime, 0, 95, 95},
        {ScoreType::BestTime, 95, 96, 95},
        {ScoreType::BestTime, 95, 95, 95},
        {ScoreType::BestTime, 95, 80, 80},
        {ScoreType::BestTime, 95, 0, 0},
        {ScoreType::BestTime, std::nullopt, 300, 300},
        {ScoreType::TotalScore, 40, 25, 65},
        {static_cast<ScoreType>(7), 40, 25, 40},
        {static_cast<ScoreType>(7), std::nullopt, 25, std::nullopt},
    };
    for (const Case& c : cases) {
        // Without this, the cases with no stored value would start from the previous case's
        // record.
        store->DeleteKey("BestScore");
        BestScore& records = Records(c.type, c.stored);
        records.SaveRecords(c.save);
        EXPECT_EQ(Stored(), c.after) << static_cast<int>(c.type) << " stored "
                                     << c.stored.value_or(-1) << " save " << c.save;
        engine().DestroyImmediate(records.object());
    }
}

// Each save adds to the running bestScore, so 40 becomes 65 and then 75. Sums outside the int
// range stop at its limits instead of wrapping.
TEST_F(BestScoreTest, TotalScoreAddsEverySaveOfTheSceneAndSaturates) {
    BestScore& records = Records(ScoreType::TotalScore, 40);
    records.SaveRecords(25);
    EXPECT_EQ(records.bestScore, 65);
    records.SaveRecords(10);
    EXPECT_EQ(Stored(), 75);
    EXPECT_EQ(best->text, "40");  // a save does not refresh the label

    records.SaveRecords(2147483647);
    EXPECT_EQ(Stored(), 2147483647);
    // Five above the smallest int, so adding -10 would overflow. The smallest int is spelled
    // -2147483647 - 1 because 2147483648 does not fit an int literal.
    records.bestScore = -2147483647 - 1 + 5;
    records.SaveRecords(-10);
    EXPECT_EQ(Stored(), -2147483647 - 1);
}

// Times are shown as minutes and seconds: 125 is 2 * 60 + 5, so "02:05". Minutes run past 59
// without turning into hours, so 6000 gives "100:00", and for -65 both parts carry the sign. A
// time of 0 shows dashes, while a score of 0 shows "0".
TEST_F(BestScoreTest, RecordLabelByType) {
    struct Case {
        ScoreType type;
        std::optional<int> stored;
        const char* shown;
    };
    const Case cases[] = {
        {ScoreType::BestTime, 0, "--:--"},        {ScoreType::BestTime, 125, "02:05"},
        {ScoreType::BestTime, 6000, "100:00"},    {ScoreType::BestTime, 59, "00:59"},
        {ScoreType::BestTime, -65, "-01:-05"},    {ScoreType::BestTime, std::nullopt, "--:--"},
        {ScoreType::BestScore, 125, "125"},       {ScoreType::TotalScore, -3, "-3"},
        {ScoreType::BestScore, std::nullopt, "0"}};
    for (const Case& c : cases) {
        store->DeleteKey("BestScore");
        BestScore& records = Records(c.type, c.stored);
        EXPECT_EQ(best->text, c.shown) << c.stored.value_or(-1);
        engine().DestroyImmediate(records.object());
    }
}

// A time of 0 beats 95 and is stored, yet 0 also means that no time is set, so the old record is
// lost. The second Records call passes no value in order to read what the first one saved.
TEST_F(BestScoreTest, TimeSavedAsZeroReadsAsNoTimeInTheNextScene) {
    BestScore& first = Records(ScoreType::BestTime, 95);
    first.SaveRecords(0);
    engine().DestroyImmediate(first.object());
    Records(ScoreType::BestTime, std::nullopt);
    EXPECT_EQ(best->text, "--:--");
}

// None of the three labels is set; loading the record and refreshing the label must both cope
// without logging an error.
TEST_F(BestScoreTest, MissingRecordLabelIsSkipped) {
    engine::Object& o = Staged("Records");
    BestScore& records = o.AddComponent<BestScore>();
    o.SetActive(true);
    Frames(1);
    records.UpdateBestScoreLabel();
    EXPECT_TRUE(Errors().empty());
}

// For BestTime only the end label is written. For BestScore the current label gets the first
// argument, and the end label gets the second unless that is 0, in which case it falls back to the
// first: (30, 0) gives 30 and (30, 45) gives 45.
TEST_F(BestScoreTest, CurrentScoreLabels) {
    BestScore& time = Records(ScoreType::BestTime, 0);
    current->text = "untouched";
    time.UpdateCurrentScore(125, 0);
    EXPECT_EQ(end->text, "Your time: 02:05");
    EXPECT_EQ(current->text, "untouched");
    engine().DestroyImmediate(time.object());

    BestScore& score = Records(ScoreType::BestScore, 0);
    score.UpdateCurrentScore(30, 0);
    EXPECT_EQ(current->text, "30");
    EXPECT_EQ(end->text, "SCORE: 30");
    score.UpdateCurrentScore(30, 45);
    EXPECT_EQ(end->text, "SCORE: 45");
}

// A value of the wrong type must not stop the scene: it counts as 0, with a single warning that
// names the key.
TEST_F(BestScoreTest, StoredTextUnderTheKeyIsReportedAndReadAsZero) {
    store->SetString("BestScore", "lots");
    BestScore& records = Records(ScoreType::BestScore, std::nullopt);
    EXPECT_EQ(records.bestScore, 0);
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_NE(Warnings()[0].find("\"BestScore\""), std::string::npos);
}

TEST_F(BestScoreTest, LoadBestScoreShowsTheStoredRecord) {
    store->SetInt("BestScore", 125);
    engine::Object& o = Staged("Menu");
    engine::Label& label = o.AddComponent<engine::Label>();
    o.AddComponent<game::LoadBestScore>().bestScore = label;
    o.SetActive(true);
    Frames(1);
    EXPECT_EQ(label.text, "125");
}

// Loading, saving and the menu label must all follow recordKey. The other record stays at 900
// after the save, which shows that the default key was not touched.
TEST_F(BestScoreTest, EachModeKeepsItsRecordUnderItsOwnKey) {
    store->SetInt("BestScore", 900);  // a distance record
    store->SetInt("BestScore_MetroRush", 7);
    engine::Object& o = Staged("Records");
    BestScore& rush = o.AddComponent<BestScore>();
    rush.recordKey = "BestScore_MetroRush";
    o.SetActive(true);
    Frames(1);
    EXPECT_EQ(rush.bestScore, 7);
    rush.SaveRecords(12);
    EXPECT_EQ(store->GetInt("BestScore_MetroRush"), 12);
    EXPECT_EQ(store->GetInt("BestScore"), 900);

    engine::Object& menu = Staged("Menu");
    engine::Label& label = menu.AddComponent<engine::Label>();
    game::LoadBestScore& shown = menu.AddComponent<game::LoadBestScore>();
    shown.recordKey = "BestScore_MetroRush";
    shown.bestScore = label;
    menu.SetActive(true);
    Frames(1);
    EXPECT_EQ(label.text, "12");
}

class ScoreTextScriptTest : public testing_support::EngineFixture {
protected:
    game::ScoreTextScript& PopUp() {
        engine::Object& o = engine().CreateObject("PopUp");
        label = &o.AddComponent<engine::Label>();
        return o.AddComponent<game::ScoreTextScript>();
    }
    engine::Label* label = nullptr;
};

// The step is chosen once, as a random speed times the first frame's delta, and then added every
// frame. Alpha is 1 minus the game time since the start, so the pop-up lasts 1 s.
TEST_F(ScoreTextScriptTest, DriftsByItsFirstFrameStepAndFadesInGameTime) {
    engine::Random::Seed(7);
    Frames(1, 0.25f);
    game::ScoreTextScript& popUp = PopUp();
    // Set before the first frame, so that the half-transparent shadow is what the script finds
    // when it starts.
    label->shadow = {0, 0, 0, 0.5f};
    engine::Object& o = popUp.object();
    Frames(1, 0.25f);  // starts: step taken from this frame
    const glm::vec3 step = popUp.moveDirection;
    EXPECT_GE(step.x, -0.5f * 0.25f);
    EXPECT_LE(step.x, 0.5f * 0.25f);
    EXPECT_GE(step.y, 0.1f * 0.25f);
    EXPECT_LE(step.y, 0.4f * 0.25f);
    EXPECT_EQ(step.z, 0);
    // One frame ran before the pop-up was made and one started it, 0.5 s in all.
    EXPECT_EQ(popUp.startTime, 0.5f);
    EXPECT_EQ(popUp.label.Get(), label);
    EXPECT_EQ(label->color.a, 1);
    EXPECT_EQ(o.transform().localPosition(), step);

    engine().time().timeScale = 0;
    Frames(2, 0.25f);  // keeps moving, does not fade
    // One step from the first frame and two from the paused ones; movement does not look at the
    // time scale again.
    EXPECT_EQ(o.transform().localPosition(), step * 3.0f);
    EXPECT_EQ(label->color.a, 1);

    engine().time().timeScale = 1;
    Frames(1, 0.25f);
    EXPECT_EQ(label->color.a, 0.75f);
    // The shadow keeps its own starting alpha as a factor: 0.5 * 0.75 = 0.375.
    EXPECT_EQ(label->shadow.a, 0.375f);  // the shadow fades with the text
    Frames(2, 0.25f);
    EXPECT_EQ(label->color.a, 0.25f);
    EXPECT_EQ(label->shadow.a, 0.125f);
    // The handle turns false when the object is destroyed, so it can be tested where a plain
    // reference could not be used.
    engine::Ref<engine::Object> handle(o);
    Frames(1, 0.25f);  // alpha 0: gone at the end of this frame
    EXPECT_FALSE(handle);
}

// The step is scaled by a game-time delta of 0 and is not chosen again, so it stays zero in the
// following frames.
TEST_F(ScoreTextScriptTest, StartedWhilePausedItNeverMoves) {
    engine().time().timeScale = 0;
    game::ScoreTextScript& popUp = PopUp();
    Frames(3, 0.25f);
    EXPECT_EQ(popUp.moveDirection, glm::vec3(0, 0, 0));
    EXPECT_EQ(popUp.object().transform().localPosition(), glm::vec3(0, 0, 0));
}

}  // namespace
