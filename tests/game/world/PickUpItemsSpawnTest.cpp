/*
 * Runs a spawn point through showing, hiding and waiting, and checks three things that must agree:
 * the isSpawn flag, the item's active state and the respawnTimer countdown. Tests that need a live
 * point get one from MakePoint, empty it with UnSpawnItem to start the delay, then step game time
 * with Frames. The automatic cases expect the item back by itself, while the manual and paused
 * cases expect the timer to stay at its full value.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "game/world/PickUpItemsSpawn.h"
#include "support/EngineFixture.h"

using namespace engine;
using game::PickUpItemsSpawn;

namespace {

class PickUpItemsSpawnTest : public testing_support::EngineFixture {
protected:
    // The fields are filled in before the point is activated, so the component first runs with its
    // item and mode already set. isSpawn is given the same value as the item's active state,
    // because the two must agree from the start.
    PickUpItemsSpawn& MakePoint(bool manual, bool itemShown) {
        Object& point = Staged("Point");
        item = &engine().CreateObject("Item", &point);
        item->SetActive(itemShown);
        auto& spawn = point.AddComponent<PickUpItemsSpawn>();
        spawn.itemModel = item;
        spawn.manualSpawner = manual;
        spawn.isSpawn = itemShown;
        point.SetActive(true);
        return spawn;
    }
    Object* item = nullptr;
};

TEST_F(PickUpItemsSpawnTest, StartsWithTheEditorDefaults) {
    PickUpItemsSpawn spawn;
    EXPECT_FALSE(spawn.manualSpawner);
    EXPECT_FLOAT_EQ(spawn.timeToRespawn, 30);
    EXPECT_FALSE(spawn.isSpawn);
    EXPECT_FLOAT_EQ(spawn.respawnTimer, 0);
}

TEST_F(PickUpItemsSpawnTest, SpawnAndUnSpawnShowAndHideTheItemAndRestartTheDelay) {
    PickUpItemsSpawn& spawn = MakePoint(true, false);
    spawn.SpawnItem();
    EXPECT_TRUE(spawn.isSpawn);
    EXPECT_TRUE(item->activeSelf());
    // Differs from the default of 30, so the check below shows that hiding reads the delay as it
    // is now.
    spawn.timeToRespawn = 12.5f;
    spawn.UnSpawnItem();
    EXPECT_FALSE(spawn.isSpawn);
    EXPECT_FALSE(item->activeSelf());
    EXPECT_FLOAT_EQ(spawn.respawnTimer, 12.5f);
}

TEST_F(PickUpItemsSpawnTest, AutomaticPointThatStartsEmptyShowsItsItemInItsFirstFrame) {
    PickUpItemsSpawn& spawn = MakePoint(false, false);
    Frames(1, 0.25f);
    EXPECT_TRUE(spawn.isSpawn);
    EXPECT_TRUE(item->activeSelf());
}

TEST_F(PickUpItemsSpawnTest, AutomaticPointComesBackOneFrameAfterThirtySecondsOfGameTime) {
    PickUpItemsSpawn& spawn = MakePoint(false, true);
    Frames(1, 0.25f);
    spawn.UnSpawnItem();
    // A step of 0.25 is exact in binary, so 120 steps add up to 30 without rounding error.
    Frames(120, 0.25f);  // exactly 30 s: the timer reads 0 but nothing is shown yet
    EXPECT_FLOAT_EQ(spawn.respawnTimer, 0);
    EXPECT_FALSE(item->activeSelf());
    Frames(1, 0.25f);
    EXPECT_TRUE(spawn.isSpawn);
    EXPECT_TRUE(item->activeSelf());
}

TEST_F(PickUpItemsSpawnTest, DelayStandsStillWhileGameTimeIsPaused) {
    PickUpItemsSpawn& spawn = MakePoint(false, true);
    spawn.UnSpawnItem();
    engine().time().timeScale = 0;
    // These frames would cover 50 s at normal speed, well past the 30 s delay, so only the zero
    // time scale can hold the timer.
    Frames(200, 0.25f);
    EXPECT_FLOAT_EQ(spawn.respawnTimer, 30);
    EXPECT_FALSE(item->activeSelf());
}

TEST_F(PickUpItemsSpawnTest, ManualPointStaysEmpty) {
    PickUpItemsSpawn& spawn = MakePoint(true, true);
    spawn.UnSpawnItem();
    Frames(200, 0.25f);
    EXPECT_FALSE(spawn.isSpawn);
    EXPECT_FALSE(item->activeSelf());
    EXPECT_FLOAT_EQ(spawn.respawnTimer, 30);
}

}  // namespace
