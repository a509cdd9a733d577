/*
 * Checks how a zone decides which of its spawn points hold an item, on its first frame and again
 * when the player enters. Expected() replays the seeded draws the zone is going to use and then
 * restores the seed, so Zone() has to follow it with no other draw in between. Filled() reads the
 * outcome and also checks that a point's flag agrees with its item's visibility.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "game/world/PassengersGenerator.h"
#include "game/world/PickUpItemsSpawn.h"
#include "support/EngineFixture.h"

using namespace engine;
using game::PassengersGenerator;
using game::PickUpItemsSpawn;

namespace {

class PassengersGeneratorTest : public testing_support::EngineFixture {
protected:
    // count manual points, each with its item shown, in a zone; the zone runs its first frame.
    PassengersGenerator& Zone(int count, float itemChance) {
        Object& zone = Staged("Zone");
        auto& generator = zone.AddComponent<PassengersGenerator>();
        generator.itemChance = itemChance;
        for (int i = 0; i < count; ++i) {
            Object& point = engine().CreateObject("Point" + std::to_string(i), &zone);
            Object& item = engine().CreateObject("Item", &point);
            auto& spawn = point.AddComponent<PickUpItemsSpawn>();
            spawn.itemModel = item;
            spawn.manualSpawner = true;
            // Points begin filled, so one found empty after the first frame was emptied by its
            // draw.
            spawn.isSpawn = true;
            generator.spawnPoints.emplace_back(spawn);
        }
        zone.SetActive(true);
        Frames(1, 0.25f);
        return generator;
    }
    static std::vector<bool> Filled(const PassengersGenerator& generator) {
        std::vector<bool> filled;
        for (const auto& point : generator.spawnPoints) {
            EXPECT_EQ(point->isSpawn, point->itemModel->activeSelf());
            filled.push_back(point->isSpawn);
        }
        return filled;
    }
    // What a run from this seed must fill: a point is filled when itemChance >= its draw.
    static std::vector<bool> Expected(uint64_t seed, int count, float itemChance) {
        Random::Seed(seed);
        std::vector<bool> filled;
        for (int i = 0; i < count; ++i) {
            // Draws are whole numbers from 0 to 99, one for each point in list order. Because
            // equality counts, a chance of 50 fills on 0 to 50, which is 51 values out of 100.
            filled.push_back(itemChance >= static_cast<float>(Random::Range(0, 100)));
        }
        Random::Seed(seed);
        return filled;
    }
};

TEST_F(PassengersGeneratorTest, DefaultChanceIsFifty) {
    EXPECT_FLOAT_EQ(PassengersGenerator().itemChance, 50);
}

TEST_F(PassengersGeneratorTest, FirstEnabledFillsEachPointWhenTheChanceReachesItsDraw) {
    // 99 already fills every point, as no draw is higher, and 0 still fills a point that draws 0.
    // The -0.5 case shows that the chance is not cut to a whole number: as 0 it would fill on a
    // draw of 0.
    const struct {
        float itemChance;
        int filledOf100;  // -1: whatever the draws give
    } cases[] = {{100, 100}, {99, 100}, {50, -1}, {0, -1}, {-1, 0}, {-0.5f, 0}};
    for (const auto& c : cases) {
        const std::vector<bool> expected = Expected(42, 100, c.itemChance);
        PassengersGenerator& generator = Zone(100, c.itemChance);
        const std::vector<bool> filled = Filled(generator);
        EXPECT_EQ(filled, expected) << c.itemChance;
        if (c.filledOf100 >= 0) {
            EXPECT_EQ(std::count(filled.begin(), filled.end(), true), c.filledOf100)
                << c.itemChance;
        }
        for (const auto& point : generator.spawnPoints) {
            // An emptied point starts with the full 30 second delay, of which the 0.25 second
            // first frame takes nothing.
            EXPECT_FLOAT_EQ(point->respawnTimer, point->isSpawn ? 0 : 30);
        }
        engine().DestroyImmediate(generator.object());
    }
}

TEST_F(PassengersGeneratorTest, FiftyFillsFiftyOneInAHundred) {
    Random::Seed(2024);
    PassengersGenerator& generator = Zone(10000, 50);
    const std::vector<bool> filled = Filled(generator);
    const double share = static_cast<double>(std::count(filled.begin(), filled.end(), true)) /
                         static_cast<double>(filled.size());
    // Over 10000 points the share has a standard deviation of about 0.005, so the tolerance is
    // three of them, and the fixed seed makes the run repeatable.
    EXPECT_NEAR(share, 0.51, 0.015);
}

TEST_F(PassengersGeneratorTest, OnlyThePlayerEnteringReRollsEveryPoint) {
    PassengersGenerator& generator = Zone(5, 100);
    for (const auto& point : generator.spawnPoints) {
        // The chance of 100 filled every point, so they are emptied by hand; a re-roll then shows
        // as all filled.
        point->UnSpawnItem();
    }
    Object& traffic = engine().CreateObject("Bot");
    traffic.SetTag("AICars");
    Object& player = engine().CreateObject("Metro");
    player.SetTag("Player");
    generator.OnTriggerEnter(traffic.AddComponent<BoxCollider>());
    EXPECT_EQ(Filled(generator), std::vector<bool>(5, false));
    generator.OnTriggerEnter(player.AddComponent<BoxCollider>());
    EXPECT_EQ(Filled(generator), std::vector<bool>(5, true));
    generator.itemChance = -1;  // shown points are emptied too, and their delay restarts
    generator.OnTriggerEnter(*player.GetComponent<BoxCollider>());
    EXPECT_EQ(Filled(generator), std::vector<bool>(5, false));
}

}  // namespace
