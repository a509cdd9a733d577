/*
 * Loads a station model in a small scene and checks which set of sign boards is visible as the
 * game language changes. Each change is followed by one frame, which is when the component is
 * expected to have swapped the boards. A language without boards in the model falls back to the
 * English ones.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Object.h"
#include "engine/data/Strings.h"
#include "engine/render/Model.h"
#include "game/world/StationSigns.h"
#include "support/SceneFixture.h"

namespace {

// The station as the Metro scenes have it: its model on "Look", the signs chosen there.
class StationSignsTest : public testing_support::SceneFixture {
protected:
    // Emptying the model cache keeps models loaded by an earlier test from being reused here.
    StationSignsTest() { engine::Model::ClearCache(); }
    // The language outlives the scene, and the first test expects English without setting it, so
    // it is put back after each test.
    ~StationSignsTest() override { engine::Strings::SetLanguage("en"); }

    bool Shown(const std::string& node) {
        // Looks at the whole parent chain, so a node under a hidden parent counts as hidden too.
        return Find("/Station/Look/" + node).activeInHierarchy();
    }
};

TEST_F(StationSignsTest, TheSignsReadInThePlayersLanguageAndFollowAChange) {
    ASSERT_TRUE(LoadScene(R"({"objects": [{"name": "Station", "children": [{"name": "Look",
        "model": "model:station_old_town", "components": [{"type": "StationSigns"}]}]}]})"));
    Frames(1);
    EXPECT_TRUE(Shown("Signs"));
    EXPECT_FALSE(Shown("SignsRu"));
    EXPECT_TRUE(Shown("Platform")) << "only the signs change";

    engine::Strings::SetLanguage("ru");
    Frames(1);
    EXPECT_FALSE(Shown("Signs"));
    EXPECT_TRUE(Shown("SignsRu"));
    EXPECT_EQ(Get<game::StationSigns>("/Station/Look").shown(), "SignsRu");

    engine::Strings::SetLanguage("en");
    Frames(1);
    EXPECT_TRUE(Shown("Signs"));
    EXPECT_FALSE(Shown("SignsRu"));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(StationSignsTest, ALanguageTheModelHasNoSignsForReadsEnglish) {
    ASSERT_TRUE(LoadScene(R"({"objects": [{"name": "Station", "children": [{"name": "Look",
        "model": "model:station_central", "components": [{"type": "StationSigns"}]}]}]})"));
    // Russian comes first so that the English boards have to be brought back, not merely left as
    // they were.
    engine::Strings::SetLanguage("ru");
    Frames(1);
    ASSERT_TRUE(Shown("SignsRu"));
    engine::Strings::SetLanguage("de");  // no German boards in the model
    Frames(1);
    EXPECT_TRUE(Shown("Signs"));
    EXPECT_FALSE(Shown("SignsRu"));
}

}  // namespace
