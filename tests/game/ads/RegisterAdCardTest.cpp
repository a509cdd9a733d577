/*
 * Checks the schema that RegisterAdCard adds to the shared registry: the fixture registers it, and
 * the test compares field names, their order and the operations.
 */
#include <gtest/gtest.h>

#include "engine/data/Registry.h"
#include "game/ads/RegisterAdCard.h"
#include "support/EngineFixture.h"
#include "support/SchemaNames.h"

namespace {

class RegisterAdCardTest : public testing_support::EngineFixture {
protected:
    // Runs before the test body, which only reads the registry.
    RegisterAdCardTest() { game::RegisterAdCard(engine::Registry::Get()); }
};

TEST_F(RegisterAdCardTest, EveryFieldInOrderAndEveryOperation) {
    testing_support::ExpectSchemas({
        {"AdCard",
         {"card", "titleLabel", "countdownLabel", "closeLabel", "banner", "isShowing",
          "shownFormat", "timeLeft", "bannerShown"},
         {"Close"}},
    });
}

}  // namespace
