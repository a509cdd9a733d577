/*
 * Registers the player control components and compares the registry with the expected field and
 * operation names of four types.
 */
#include <gtest/gtest.h>

#include "engine/data/Registry.h"
#include "game/drive/RegisterPlayerControls.h"
#include "support/EngineFixture.h"
#include "support/SchemaNames.h"

namespace {

class RegisterPlayerControlsTest : public testing_support::EngineFixture {
protected:
    RegisterPlayerControlsTest() { game::RegisterPlayerControls(engine::Registry::Get()); }
};

TEST_F(RegisterPlayerControlsTest, EveryFieldInOrderAndEveryOperation) {
    // An empty list is an expectation too: ChosenControls has to be registered although it offers
    // no field and no operation.
    testing_support::ExpectSchemas({
        {"HoldButton", {"isHeld"}, {"Press", "Release"}},
        {"TiltControl", {"sensitivity", "deadZone", "steering"}, {}},
        {"PlayerCarInput",
         {"car", "useKeys", "steerSpeed", "leftButtons", "rightButtons", "gasButtons",
          "brakeButtons", "handBrakeButtons", "tilt", "steering", "throttle", "footBrake",
          "handBrake"},
         {}},
        {"ChosenControls", {}, {}},
    });
}

}  // namespace
