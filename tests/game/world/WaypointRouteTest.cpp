/*
 * Checks how a route fills its list of vehicles over time, from spawn points and templates drawn
 * at random, up to a quota. The fixture's constructor sets up the traffic settings first, then
 * Route builds an active route that reads them, and the tests step frames and look at itemList,
 * the timer and the reported errors. Whether traffic is enabled is read while running, so a test
 * can switch it between frames through the shared traffic pointer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "game/world/Traffic.h"
#include "game/world/WaypointRoute.h"
#include "support/EngineFixture.h"
#include "vehicles/WaypointCircuit.h"
#include "vehicles/WaypointProgressTracker.h"

using namespace engine;
using game::Traffic;
using game::WaypointRoute;

namespace {

// A scene's traffic settings with two bot templates (each with a progress tracker on its root),
// and one route with two spawn points.
class WaypointRouteTest : public testing_support::EngineFixture {
protected:
    WaypointRouteTest() {
        Object& settings = Staged("Traffic");
        traffic = &settings.AddComponent<Traffic>();
        for (const char* name : {"Bus", "Taxi"}) {
            Object& bot = engine().activeScene().CreateTemplate(name);
            bot.AddComponent<vehicles::WaypointProgressTracker>();
            traffic->botsPrefabs.emplace_back(bot);
        }
        traffic->isEnable = true;
        settings.SetActive(true);
    }
    // The circuit is added before the route and the object is activated last, so the route can
    // pick the circuit up on creation. Without one, the circuit pointer is left as it was. The
    // spawn points differ in both place and heading, (10, 0, 5) at 0 degrees and (20, 0, 5) at 90,
    // so a vehicle's pose tells which point it came from.
    WaypointRoute& Route(int itemPerRoute = 3, float itemSpawnDelay = 5, bool withCircuit = true) {
        Object& o = Staged("Route");
        if (withCircuit) {
            circuit = &o.AddComponent<vehicles::WaypointCircuit>();
        }
        auto& route = o.AddComponent<WaypointRoute>();
        route.itemPerRoute = itemPerRoute;
        route.itemSpawnDelay = itemSpawnDelay;
        for (int i = 0; i < 2; ++i) {
            Object& point = engine().CreateObject("Spawn" + std::to_string(i), &o);
            point.transform().SetPosition(glm::vec3(10.0f * static_cast<float>(i + 1), 0, 5));
            point.transform().SetEulerAngles(glm::vec3(0, 90.0f * static_cast<float>(i), 0));
            route.spawnPoints.emplace_back(point);
        }
        o.SetActive(true);
        return route;
    }
    // Frame numbers (from 1) at which the route's list grew, over frames of the given length.
    std::vector<int> CreationFrames(WaypointRoute& route, int frames, float seconds) {
        std::vector<int> at;
        // Counting starts from the present length, so vehicles made before the call are not
        // reported. A frame that added two would be listed twice.
        std::size_t size = route.itemList.size();
        for (int frame = 1; frame <= frames; ++frame) {
            engine().Frame(seconds);
            for (; size < route.itemList.size(); ++size) {
                at.push_back(frame);
            }
        }
        return at;
    }

    Traffic* traffic = nullptr;
    vehicles::WaypointCircuit* circuit = nullptr;
};

TEST_F(WaypointRouteTest, StartsWithTheEditorDefaults) {
    const WaypointRoute route;
    EXPECT_EQ(route.itemPerRoute, 3);
    EXPECT_FLOAT_EQ(route.itemSpawnDelay, 5);
    EXPECT_TRUE(route.itemList.empty());
    EXPECT_FALSE(route.startTimer);
    EXPECT_FLOAT_EQ(route.currentTimer, 0);
    const Traffic settings;
    EXPECT_FALSE(settings.isEnable);
    EXPECT_FALSE(settings.debugModeWaypoint);
    EXPECT_TRUE(settings.routes.empty());
}

TEST_F(WaypointRouteTest, CreationTakesTheCircuitAndTheSettingsAndClaimsTheSlots) {
    WaypointRoute& route = Route();
    EXPECT_EQ(WaypointRoute::Instance.Get(), &route);
    EXPECT_EQ(Traffic::Instance.Get(), traffic);
    EXPECT_EQ(route.currentCircuit.Get(), circuit);
    Frames(1, 0);
    EXPECT_EQ(route.gs.Get(), traffic);
}

TEST_F(WaypointRouteTest, DefaultsFillTheQuotaAtZeroFiveAndTenSeconds) {
    // The first vehicle comes without a wait, so the others fall on frames 1 + 20 = 21 and 21 + 20
    // = 41. The remaining frames up to 100 show that the quota of 3 ends it.
    WaypointRoute& route = Route();
    // Frames of 0.25 s: 20 frames make a pause.
    EXPECT_EQ(CreationFrames(route, 100, 0.25f), (std::vector<int>{1, 21, 41}));
    EXPECT_EQ(route.itemList.size(), 3u);
    EXPECT_FALSE(route.startTimer);
}

TEST_F(WaypointRouteTest, QuotaZeroCreatesNothingAndDelayZeroOnePerFrame) {
    WaypointRoute& none = Route(0, 5);
    EXPECT_TRUE(CreationFrames(none, 10, 0.25f).empty());
    // Destroyed at once, so that only the second route runs in the frames counted next.
    engine().DestroyImmediate(none.object());
    WaypointRoute& quick = Route(3, 0);
    EXPECT_EQ(CreationFrames(quick, 6, 0.25f), (std::vector<int>{1, 2, 3}));
}

TEST_F(WaypointRouteTest, ALongFrameCreatesOnlyOneAndTheNextPauseStartsFromZero) {
    WaypointRoute& route = Route();
    Frames(1, 0.25f);
    // The 7 s beyond the 5 s delay are dropped, not carried over: the timer returns to 0 and the
    // next vehicle needs a full 20 frames of 0.25 s.
    engine().Frame(12);  // more than two delays at once
    EXPECT_EQ(route.itemList.size(), 2u);
    EXPECT_TRUE(route.startTimer);
    EXPECT_FLOAT_EQ(route.currentTimer, 0);
    EXPECT_EQ(CreationFrames(route, 20, 0.25f), (std::vector<int>{20}));
}

TEST_F(WaypointRouteTest, TrafficOffFreezesThePauseAndCreatesNothing) {
    traffic->isEnable = false;
    WaypointRoute& route = Route();
    Frames(10, 0.25f);
    EXPECT_TRUE(route.itemList.empty());
    traffic->isEnable = true;
    Frames(3, 0.25f);  // one created, then two frames of pause
    traffic->isEnable = false;
    Frames(40, 0.25f);
    EXPECT_EQ(route.itemList.size(), 1u);
    EXPECT_FLOAT_EQ(route.currentTimer, 0.5f);
    traffic->isEnable = true;  // resumes where it stood
    // With 0.5 s already counted, 4.5 s remain, and 4.5 / 0.25 = 18 frames.
    EXPECT_EQ(CreationFrames(route, 20, 0.25f), (std::vector<int>{18}));
}

TEST_F(WaypointRouteTest, SpawnedVehicleStandsAtADrawnPointAsADrawnTemplateOnTheRoutesCircuit) {
    Random::Seed(99);
    // Predicts the route's choices by making the same draws from the same seed: for each vehicle
    // first the spawn point, then the template. The order matters, since swapping the two draws in
    // the route would pair the numbers differently.
    std::vector<std::pair<int, int>> draws;
    for (int i = 0; i < 3; ++i) {
        const int point = Random::Range(0, 2);
        draws.emplace_back(point, Random::Range(0, 2));
    }
    // Seeding again rewinds the generator, so the route sees the sequence just recorded. Nothing
    // else may draw from it before the three frames are over.
    Random::Seed(99);
    WaypointRoute& route = Route(3, 0);
    Frames(3, 0.25f);
    ASSERT_EQ(route.itemList.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        Object& bot = *route.itemList[i];
        const Object& point = *route.spawnPoints[static_cast<std::size_t>(draws[i].first)];
        EXPECT_EQ(bot.name(), draws[i].second == 0 ? "Bus" : "Taxi");
        EXPECT_FALSE(bot.IsTemplate());
        EXPECT_EQ(bot.transform().position(), point.transform().position());
        // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1
        // for equal headings.
        EXPECT_NEAR(std::abs(glm::dot(bot.transform().rotation(), point.transform().rotation())), 1,
                    1e-5f);
        EXPECT_EQ(bot.GetComponent<vehicles::WaypointProgressTracker>()->circuit.Get(), circuit);
    }
}

TEST_F(WaypointRouteTest, WithoutACircuitTheVehicleKeepsItsTemplatesCircuit) {
    Object& other = engine().CreateObject("OtherRoute");
    auto& own = other.AddComponent<vehicles::WaypointCircuit>();
    // Both templates get the circuit, as either may be drawn.
    for (const auto& bot : traffic->botsPrefabs) {
        bot->GetComponent<vehicles::WaypointProgressTracker>()->circuit = own;
    }
    WaypointRoute& route = Route(1, 5, false);
    Frames(1, 0.25f);
    ASSERT_EQ(route.itemList.size(), 1u);
    EXPECT_FALSE(route.currentCircuit.IsSet());
    EXPECT_EQ(route.itemList[0]->GetComponent<vehicles::WaypointProgressTracker>()->circuit.Get(),
              &own);
}

TEST_F(WaypointRouteTest, AnEmptySpawnPointListIsReportedOnceByName) {
    WaypointRoute& route = Route(3, 0);
    // With no delay the route could try again on each of the 30 frames, yet a single error is
    // expected.
    route.spawnPoints.clear();
    Frames(30, 0.25f);
    EXPECT_TRUE(route.itemList.empty());
    ASSERT_EQ(Errors().size(), 1u) << testing::PrintToString(Errors());
    EXPECT_NE(Errors()[0].find("/Route"), std::string::npos) << Errors()[0];
    EXPECT_NE(Errors()[0].find("spawnPoints"), std::string::npos) << Errors()[0];
}

TEST_F(WaypointRouteTest, AVehicleDestroyedElsewhereStillCountsAndIsNeverRead) {
    WaypointRoute& route = Route(2, 0);
    Frames(2, 0.25f);
    // The entry stays in the list as an unset reference and still fills its place in the quota of
    // 2, so the five further frames add no replacement.
    engine().Destroy(*route.itemList[0]);
    Frames(5, 0.25f);
    ASSERT_EQ(route.itemList.size(), 2u);
    EXPECT_FALSE(route.itemList[0].IsSet());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(WaypointRouteTest, RemoveItemTakesOutTheFirstEntryDestroysItAndMakesRoom) {
    WaypointRoute& route = Route(2, 0);
    Frames(2, 0.25f);
    // Copies, not references into the list: RemoveItem shifts the entries, and both handles are
    // needed afterwards.
    const Ref<Object> first = route.itemList[0];
    const Ref<Object> second = route.itemList[1];
    route.RemoveItem(first);
    ASSERT_EQ(route.itemList.size(), 1u);
    EXPECT_EQ(route.itemList[0], second);
    Frames(1, 0.25f);
    EXPECT_FALSE(first.IsSet());
    EXPECT_EQ(route.itemList.size(), 2u) << "the next frame replaces it";

    Object& stranger = engine().CreateObject("Stranger");
    const Ref<Object> strangerRef = stranger;
    route.RemoveItem(strangerRef);
    EXPECT_EQ(route.itemList.size(), 2u);
    Frames(1, 0.25f);
    EXPECT_FALSE(strangerRef.IsSet()) << "destroyed all the same";
    route.RemoveItem(Ref<Object>());  // nothing to remove
    EXPECT_EQ(route.itemList.size(), 2u);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(WaypointRouteTest, TemplateChosenUniformly) {
    Random::Seed(5);
    int taxis = 0;
    for (int i = 0; i < 1000; ++i) {
        taxis += traffic->GetRandomBotPrefab()->name() == "Taxi";
    }
    // For 1000 even draws the standard deviation is about 16, so 60 allows nearly four of them,
    // and the fixed seed keeps the result repeatable.
    EXPECT_NEAR(taxis, 500, 60);
}

}  // namespace
