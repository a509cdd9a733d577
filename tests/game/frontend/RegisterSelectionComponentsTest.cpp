/*
 * Compares the registered type data of the selection screen's components with fixed lists of
 * names, then calls one operation through that data. The fixture's constructor fills the shared
 * Registry, and the helpers read the names back from it. Spellings such as andoidURL and
 * labelPerfix are the registered names, so correcting one on one side only breaks the match.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/Registry.h"
#include "engine/ui/Label.h"
#include "game/frontend/LoadingScreen.h"
#include "game/frontend/RegisterSelectionComponents.h"
#include "support/EngineFixture.h"
#include "support/NoScene.h"
#include "support/SchemaNames.h"

namespace {

class RegisterSelectionComponentsTest : public testing_support::EngineFixture {
protected:
    RegisterSelectionComponentsTest() {
        game::RegisterSelectionComponents(engine::Registry::Get());
    }
    testing_support::NoScene ctx;
};

using Strings = std::vector<std::string>;
using testing_support::FieldNames;
using testing_support::OperationNames;

TEST_F(RegisterSelectionComponentsTest, EveryFieldInOrderAndEveryOperation) {
    // Comparing vectors checks the order as well as the names, so moving an entry fails here too.
    EXPECT_EQ(FieldNames("MakeSelect"), (Strings{"selectContainer", "gameContainer", "items",
                                                 "levelIndex", "maxIndex", "prevIndex"}));
    EXPECT_EQ(OperationNames("MakeSelect"),
              (Strings{"ShowSelect", "CloseSelect", "SwitchLeft", "SwitchRight", "Load", "Close"}));
    EXPECT_EQ(FieldNames("LoadingScreen"),
              (Strings{"dontDestroy", "loadingScreen", "loadingLabel", "labelPerfix",
                       "labelUpdateTime", "isShown", "currentPoints", "maxPoints"}));
    EXPECT_EQ(OperationNames("LoadingScreen"), (Strings{"Show", "Hide", "LabelUpdate"}));
    EXPECT_EQ(FieldNames("LoadLevelOnClickAsync"), (Strings{"levelName"}));
    EXPECT_EQ(OperationNames("LoadLevelOnClickAsync"), (Strings{"OnClick", "LoadNewLevel"}));
    EXPECT_EQ(FieldNames("OpenUrl"),
              (Strings{"andoidURL", "iosURL", "wp8URL", "android", "IOS", "WP8"}));
    EXPECT_EQ(OperationNames("OpenUrl"), (Strings{"OnClick"}));
}

TEST_F(RegisterSelectionComponentsTest, LabelUpdateStartsTheDotChainOnTheScreen) {
    engine::Object& o = Staged("Loading");
    engine::Object& overlay = engine().CreateObject("Overlay", &o);
    auto& screen = o.AddComponent<game::LoadingScreen>();
    screen.loadingScreen = overlay;
    screen.loadingLabel = overlay.AddComponent<engine::Label>();
    // Switched on once the overlay and the label are set.
    o.SetActive(true);
    const engine::TypeInfo* info = engine::Registry::Get().Find("LoadingScreen");
    ASSERT_NE(info, nullptr);
    // The call returns with the chain still waiting for its first step, which is why the sequence
    // counts as running before any frame.
    info->FindOperation("LabelUpdate")->call(screen, nlohmann::json::array(), ctx);
    EXPECT_TRUE(screen.IsSequenceRunning("LabelUpdate"));
    // The step time is left at its default here; a single frame of 1 s is enough for one step and
    // gives one dot.
    Frames(1, 1);
    EXPECT_EQ(screen.loadingLabel->text, "Loading.");
    // The operation takes no arguments, and a surplus one is refused rather than ignored.
    EXPECT_THROW(info->FindOperation("LabelUpdate")->call(screen, nlohmann::json::array({1}), ctx),
                 engine::FieldError);
}

}  // namespace
