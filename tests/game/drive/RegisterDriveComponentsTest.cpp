/*
 * Checks what RegisterDriveComponents puts in the engine's registry: the field and operation names
 * of nine component types, then one reference field and two operations used through that schema.
 * The fixture's constructor does the registering, so the tests can look a type up by name with
 * Type(), find a field or operation in it, and read, write or call it on a live component. The
 * shared scene context goes into each such read and call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/FieldError.h"
#include "engine/data/Registry.h"
#include "engine/ui/Label.h"
#include "game/drive/FakeVehicle.h"
#include "game/drive/MakeGame.h"
#include "game/drive/RegisterDriveComponents.h"
#include "support/EngineFixture.h"
#include "support/LiveScene.h"
#include "support/SchemaNames.h"

using engine::Registry;
using testing_support::FakeVehicle;

namespace {

class RegisterDriveComponentsTest : public testing_support::EngineFixture {
protected:
    // gtest builds a new fixture for each test, so the registration runs ahead of each test body,
    // and the lookups in Type() depend on it.
    RegisterDriveComponentsTest() { game::RegisterDriveComponents(Registry::Get()); }
    const engine::TypeInfo& Type(const std::string& name) {
        const engine::TypeInfo* info = Registry::Get().Find(name);
        EXPECT_NE(info, nullptr) << name;
        return *info;
    }
    testing_support::LiveScene ctx;
};

TEST_F(RegisterDriveComponentsTest, EveryComponentHasItsFieldsAndOperations) {
    // Each entry gives a type name, its fields, then its operations. The strings are matched as
    // registered, so a spelling such as IncraseFuel has to be the same on both sides.
    // GameUIController and ControlsChooser share four operation names for opening, closing and
    // choosing controls.
    testing_support::ExpectSchemas({
        {"GameUIController",
         {"controlsContainer", "accelerometerControls", "simpleControls", "gearLabel",
          "distanceLabel", "speedometerSprite", "speedometerAngles", "nStep",
          "speedometerRotation"},
         {"UpdateGearLabel", "UpdateDistanceLabel", "UpdateSpeedometer", "OpenControlsChooser",
          "CloseControlsChooser", "SelectAcceleration", "SelectSimpleControls"}},
        {"ControlsChooser",
         {"controlsContainer"},
         {"OpenControlsChooser", "CloseControlsChooser", "SelectAcceleration",
          "SelectSimpleControls"}},
        {"GameSettings",
         {"dontDestroy", "controlsType", "totalDistancePrefName", "currentDistancePrefName",
          "selectedCar"},
         {"ReloadNormalBanner", "ShowInterstitialBanner", "SaveToLeaderBoard"}},
        {"BestScore",
         {"scoreType", "recordKey", "bestScore", "bestScoreLabel", "currentScoreLabel",
          "endGameScoreLabel"},
         {"UpdateBestScoreLabel", "UpdateCurrentScore", "SaveRecords"}},
        {"LoadBestScore", {"recordKey", "bestScore"}, {}},
        {"ScoreTextScript", {"fadeTime", "startTime", "moveDirection", "label"}, {}},
        {"MakeGame",
         {"ui",
          "isStart",
          "is2dMode",
          "isCollectedItem",
          "carController",
          "isOneCarController",
          "player",
          "scene3D",
          "carModels",
          "carSpeed",
          "carGear",
          "distance",
          "currentDistance",
          "countPickUpItems",
          "scoreUI",
          "endScoreUI",
          "endGame",
          "delayStart",
          "carDummy",
          "startEngine",
          "leverSprite",
          "leverOn",
          "fuel",
          "factor",
          "jerrycan",
          "fuelFill",
          "pickUpItemSound",
          "timerLabel",
          "timeToGameOver",
          "timeInSeconds",
          "seconds",
          "minutes",
          "itemsSpeed",
          "itemRewardValue",
          "itemIndex"},
         {"Open", "Close", "Engine", "SetLeverSprite", "IncraseFuel", "IncraseCountPickUpItems",
          "GameOver", "SaveRecords"}},
        {"Lever", {}, {}},
        {"Rudder", {"rudder", "smooth", "GS"}, {}},
    });
}

// Follows carController through a whole life: read from two path forms, written back, kept through
// failed reads, emptied when its target is destroyed, and read from null.
TEST_F(RegisterDriveComponentsTest, CarControllerNamesAnObjectWithAVehicleController) {
    engine::Object& car = engine().CreateObject("Car");
    car.AddComponent<engine::Label>();  // not a vehicle: skipped
    FakeVehicle& vehicle = car.AddComponent<FakeVehicle>();
    // An object that exists but carries no vehicle, for the first failing path below.
    engine().CreateObject("Bench").AddComponent<engine::Label>();
    game::MakeGame& g = engine().CreateObject("Game").AddComponent<game::MakeGame>();
    const engine::FieldInfo* field = Type("MakeGame").FindField("carController");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->type, "ref:VehicleController");

    // The first path names only the object, so the read has to pick the vehicle from its
    // components; the second names the component too. Reset() before each read keeps the second
    // pass from succeeding on the first one's result.
    for (const char* path : {"/Car", "/Car#FakeVehicle"}) {
        g.carController.Reset();
        field->read(g, path, ctx);
        EXPECT_EQ(g.carController.Get(), &vehicle) << path;
    }
    // Writing gives the longer form, object path and component type, whichever of the two forms
    // was read.
    EXPECT_EQ(field->write(g), "/Car#FakeVehicle");

    struct Bad {
        const char* path;
        const char* message;
    };
    // Three ways to fail: the object has no vehicle, the named component exists but is of another
    // kind, and the path leads nowhere.
    const Bad bad[] = {{"/Bench", "\"/Bench\" has no vehicle controller"},
                       {"/Car#Label", "\"/Car#Label\" is no vehicle controller"},
                       {"/Nowhere", "resolves to nothing"}};
    for (const Bad& b : bad) {
        try {
            field->read(g, b.path, ctx);
            // Reached only if the read did not throw, which is itself the failure.
            ADD_FAILURE() << b.path << " was accepted";
        } catch (const engine::FieldError& e) {
            EXPECT_NE(std::string(e.what()).find(b.message), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(g.carController.Get(), &vehicle);  // a bad value leaves the field alone

    // The reference notices the destruction by itself and tests as empty, with no reset from the
    // test.
    engine().DestroyImmediate(vehicle);
    EXPECT_FALSE(g.carController);
    // Null is a valid value, unlike the bad paths: it is read without an exception and comes back
    // out as JSON null.
    field->read(g, nullptr, ctx);
    EXPECT_EQ(field->write(g), nullptr);
}

// Arguments travel as a JSON array, empty for an operation that takes none.
TEST_F(RegisterDriveComponentsTest, OperationsRunThroughTheSchema) {
    game::MakeGame& g = engine().CreateObject("Game").AddComponent<game::MakeGame>();
    Type("MakeGame")
        .FindOperation("IncraseCountPickUpItems")
        ->call(g, nlohmann::json::array(), ctx);
    EXPECT_EQ(g.countPickUpItems, 1);
    // Nothing was attached to this MakeGame, so the call gets its argument 3 but the game does not
    // start: isStart stays false and one error is logged, with no exception reaching the test.
    Type("MakeGame").FindOperation("Open")->call(g, nlohmann::json::array({3}), ctx);
    EXPECT_FALSE(g.isStart);
    EXPECT_EQ(Errors().size(), 1u);
}

}  // namespace
