/*
 * Pins what the registry exposes for the route components: the names and order of fields and
 * operations, and a few default values. The fixture registers the components first, and the tests
 * then look types up by name. The scene scripts address the same members by these names, as in
 * "get /Street#WaypointRoute itemList", so a rename here also breaks such scripts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/Registry.h"
#include "game/world/RegisterRouteComponents.h"
#include "game/world/Train.h"
#include "game/world/WaypointRoute.h"
#include "support/EngineFixture.h"
#include "support/SchemaNames.h"

using engine::Registry;

namespace {

class RegisterRouteComponentsTest : public testing_support::EngineFixture {
protected:
    // gtest builds a new fixture for each test, so registration runs again before each one and is
    // done by the time the test body starts.
    RegisterRouteComponentsTest() { game::RegisterRouteComponents(Registry::Get()); }
};

TEST_F(RegisterRouteComponentsTest, EveryComponentHasItsFieldsAndOperationsInOrder) {
    // Each row holds a type name, its field names and then its operation names. A new, renamed or
    // moved member needs the same change in its row; Waypoint's two empty lists stand for a type
    // with neither.
    testing_support::ExpectSchemas({
        {"Train",
         {"accelerationSprite",
          "accelSpriteOn",
          "accelSpriteOff",
          "isAccel",
          "breakSprite",
          "breakSpriteOn",
          "breakSpriteOff",
          "isBreak",
          "speedlabel",
          "timeLabel",
          "carAI",
          "car",
          "beepSound",
          "leverSound",
          "doorOpenSound",
          "doorCloseSound",
          "doorButton",
          "doorOnSprite",
          "doorOffSprite",
          "isDoorOpen",
          "doorButtonTween",
          "GS"},
         {"Acceleration", "Break", "ToggleDoors", "Beep", "ShowBanner"}},
        {"PickUpItem",
         {"GS", "variants", "renderer", "ItemSpawn", "tagForFuel", "tagForPickUpItems", "speed",
          "direction", "isBillBoard", "isRotate", "isMoved", "trainScript", "mainCamera",
          "collectWithoutCab"},
         {}},
        {"PickUpItemsSpawn",
         {"itemModel", "manualSpawner", "timeToRespawn", "isSpawn", "respawnTimer"},
         {"SpawnItem", "UnSpawnItem"}},
        {"PassengersGenerator", {"spawnPoints", "itemChance"}, {"GenerateItems"}},
        {"Traffic",
         {"isEnable", "debugModeWaypoint", "routes", "botsPrefabs"},
         {"GetRandomBotPrefab"}},
        {"WaypointRoute",
         {"spawnPoints", "itemPerRoute", "itemSpawnDelay", "itemList", "startTimer", "currentTimer",
          "currentCircuit", "gs"},
         {"RemoveItem"}},
        {"Waypoint", {}, {}},
        {"WaypointParent", {"waypoints", "inverse"}, {}},
        {"CustomWaypoints",
         {"listWaypointParents", "listWaypoints"},
         {"CollectWaypoints", "ShowWaypoints", "ClearWaypoints"}},
    });
}

TEST_F(RegisterRouteComponentsTest, NewComponentsCarryTheirDefaults) {
    const auto train = Registry::Get().Find("Train")->create();
    // A view into the object that train owns, so train has to stay in scope while cab is used. The
    // cast is unchecked and relies on the name "Train" creating a game::Train.
    const auto& cab = static_cast<const game::Train&>(*train);
    EXPECT_FALSE(cab.isAccel);
    EXPECT_TRUE(cab.isBreak);
    EXPECT_FALSE(cab.isDoorOpen);
    const auto route = Registry::Get().Find("WaypointRoute")->create();
    EXPECT_EQ(static_cast<const game::WaypointRoute&>(*route).itemPerRoute, 3);
}

}  // namespace
