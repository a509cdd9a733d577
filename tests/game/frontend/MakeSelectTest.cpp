/*
 * Steps through a ring of vehicle previews and opens the chosen one in the drive controller.
 * Carousel() builds previews and vehicle models in matching order, so an index means the same
 * vehicle in both lists. SwitchLeft and SwitchRight move levelIndex and remember the index just
 * left in prevIndex; Load passes the index on and swaps the selection screen for the game screen,
 * and Close swaps them back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/platform/Screen.h"
#include "game/drive/FakeVehicle.h"
#include "game/drive/MakeGame.h"
#include "game/frontend/MakeSelect.h"
#include "support/EngineFixture.h"

using game::MakeGame;
using game::MakeSelect;

namespace {

class MakeSelectTest : public testing_support::EngineFixture {
protected:
    ~MakeSelectTest() override {
        // Screen and the listener volume are static and outlast the test, so they are put back for
        // the next one.
        engine::Screen::Reset();
        engine::AudioListener::SetVolume(1);
    }

    // The carousel with `count` previews (only the first made active by it), the two screens,
    // and a drive controller with one vehicle model per preview.
    MakeSelect& Carousel(int count) {
        select = &engine().CreateObject("Select");
        game = &engine().CreateObject("Game");
        engine::Object& world = engine().CreateObject("World");
        // Starts inactive, so that finding it active after Load shows that Load switched it on.
        world.SetActive(false);

        engine::Object& driveObject = Staged("Drive");
        drive = &driveObject.AddComponent<MakeGame>();
        drive->scene3D = world;
        engine::Object& carousel = Staged("Carousel");
        MakeSelect& s = carousel.AddComponent<MakeSelect>();
        s.selectContainer = select;
        s.gameContainer = game;
        for (int i = 0; i < count; ++i) {
            engine::Object& preview = engine().CreateObject("Preview" + std::to_string(i));
            preview.SetActive(false);
            s.items.push_back(preview);
            engine::Object& model = engine().CreateObject("Model" + std::to_string(i));
            model.SetActive(false);
            model.AddComponent<testing_support::FakeVehicle>();
            drive->carModels.push_back(model);
            // The models and the speeds grow together, so each index has an entry in both; three
            // vehicles get 60, 70 and 80.
            drive->itemsSpeed.push_back(60 + 10 * i);
        }
        // Both objects are switched on only after the loop, when their lists are full.
        driveObject.SetActive(true);
        carousel.SetActive(true);
        return s;
    }
    // Which previews are active, as a string of 0 and 1.
    static std::string Shown(const MakeSelect& s) {
        std::string shown;
        for (const auto& item : s.items) {
            shown += item->activeSelf() ? '1' : '0';
        }
        return shown;
    }

    // These stay null until Carousel() has run, so a test has to call it first.
    engine::Object* select = nullptr;
    engine::Object* game = nullptr;
    MakeGame* drive = nullptr;
};

TEST_F(MakeSelectTest, StartsOnTheSelectionScreenWithTheFirstPreview) {
    MakeSelect& s = Carousel(3);
    EXPECT_EQ(MakeSelect::Instance.Get(), &s);
    // The last valid index, not the count: three previews give 2.
    EXPECT_EQ(s.maxIndex, 2);
    EXPECT_EQ(Shown(s), "100");
    Frames(1);
    EXPECT_TRUE(select->activeSelf());
    EXPECT_FALSE(game->activeSelf());
}

TEST_F(MakeSelectTest, StepsWrapAroundBothWays) {
    struct Step {
        bool left;
        int index, prev;
        std::string shown;
    };
    // Each row builds on the one before. From index 0 of three, left wraps to 2, left again gives
    // 1, right returns to 2 and right once more wraps to 0; prev is the index the step came from.
    const std::vector<Step> steps = {
        {true, 2, 0, "001"},  {true, 1, 2, "010"},  {false, 2, 1, "001"},
        {false, 0, 2, "100"}, {false, 1, 0, "010"}, {true, 0, 1, "100"},
    };
    MakeSelect& s = Carousel(3);
    Frames(1);
    for (const Step& step : steps) {
        step.left ? s.SwitchLeft() : s.SwitchRight();
        EXPECT_EQ(s.levelIndex, step.index);
        EXPECT_EQ(s.prevIndex, step.prev);
        EXPECT_EQ(Shown(s), step.shown);
    }
}

TEST_F(MakeSelectTest, ASinglePreviewStaysShown) {
    MakeSelect& s = Carousel(1);
    Frames(1);
    // With one preview the step wraps from 0 to 0, so the preview to hide and the one to show are
    // the same object. Hiding it after showing it would leave the carousel blank.
    s.SwitchLeft();
    EXPECT_EQ(s.levelIndex, 0);
    EXPECT_EQ(Shown(s), "1");
    s.SwitchRight();
    EXPECT_EQ(s.levelIndex, 0);
    EXPECT_EQ(s.prevIndex, 0);
    EXPECT_EQ(Shown(s), "1");
}

TEST_F(MakeSelectTest, LoadOpensTheShownVehicleAndCloseComesBackToIt) {
    MakeSelect& s = Carousel(3);
    Frames(1);
    // Two steps right from 0 reach index 2, which Load hands over as itemIndex.
    s.SwitchRight();
    s.SwitchRight();
    s.Load();
    EXPECT_EQ(drive->itemIndex, 2);
    EXPECT_TRUE(drive->isStart);
    EXPECT_TRUE(drive->carModels[2]->activeSelf());
    EXPECT_TRUE(drive->scene3D->activeSelf());
    EXPECT_FALSE(select->activeSelf());
    EXPECT_TRUE(game->activeSelf());

    s.Close();
    EXPECT_TRUE(select->activeSelf());
    EXPECT_FALSE(game->activeSelf());
    EXPECT_FALSE(drive->scene3D->activeSelf());
    // Closing keeps the position, so the carousel still shows the vehicle that was just driven.
    EXPECT_EQ(s.levelIndex, 2);
    EXPECT_EQ(Shown(s), "001");
    EXPECT_TRUE(Errors().empty());
}

TEST_F(MakeSelectTest, AnEmptyCarouselIsReportedAndNothingBreaks) {
    MakeSelect& s = Carousel(0);
    Frames(1);
    s.SwitchLeft();
    s.SwitchRight();
    // An ASSERT, because front() below needs at least one logged error.
    ASSERT_FALSE(Errors().empty());
    EXPECT_NE(Errors().front().find("MakeSelect on /Carousel: no vehicle preview at index 0"),
              std::string::npos);
    EXPECT_TRUE(select->activeSelf());
}

}  // namespace
