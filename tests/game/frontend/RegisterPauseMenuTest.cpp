/*
 * Registers the pause menu's type data and compares it with fixed lists, first the field names and
 * then the operation names, so renaming or adding one in the registration means changing the list
 * here too.
 */
#include <gtest/gtest.h>

#include "engine/data/Registry.h"
#include "game/frontend/RegisterPauseMenu.h"
#include "support/EngineFixture.h"
#include "support/SchemaNames.h"

namespace {

class RegisterPauseMenuTest : public testing_support::EngineFixture {
protected:
    RegisterPauseMenuTest() { game::RegisterPauseMenu(engine::Registry::Get()); }
};

TEST_F(RegisterPauseMenuTest, EveryFieldInOrderAndEveryOperation) {
    testing_support::ExpectSchemas({
        {"PauseMenu",
         {"pausePanel", "soundLabel", "menuLoader", "confirmPanel", "confirmLabel",
          "blockingPanels", "pauseKey", "isPaused", "savedTimeScale", "soundOn"},
         {"Pause", "Resume", "TogglePause", "ToggleSound", "BackToMenu", "ConfirmLeave",
          "CancelLeave"}},
    });
}

}  // namespace
