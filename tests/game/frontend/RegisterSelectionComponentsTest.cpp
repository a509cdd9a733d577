#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/LoadContext.h"
#include "engine/data/Registry.h"
#include "engine/ui/Label.h"
#include "game/frontend/LoadingScreen.h"
#include "game/frontend/RegisterSelectionComponents.h"
#include "support/EngineFixture.h"

namespace {

struct NoScene : engine::LoadContext {
    engine::Object* ResolveObject(const std::string&) override { return nullptr; }
    engine::Object* ResolveTemplate(const std::string&) override { return nullptr; }
};

class RegisterSelectionComponentsTest : public testing_support::EngineFixture {
protected:
    RegisterSelectionComponentsTest() {
        game::RegisterSelectionComponents(engine::Registry::Get());
    }
    static std::vector<std::string> Names(const std::string& type, bool operations) {
        std::vector<std::string> names;
        const engine::TypeInfo* info = engine::Registry::Get().Find(type);
        if (info && operations) {
            for (const auto& op : info->operations) {
                names.push_back(op.name);
            }
        } else if (info) {
            for (const auto& f : info->fields) {
                names.push_back(f.name);
            }
        }
        return names;
    }
    NoScene ctx;
};

using Strings = std::vector<std::string>;

TEST_F(RegisterSelectionComponentsTest, EveryFieldInOrderAndEveryOperation) {
    EXPECT_EQ(Names("MakeSelect", false), (Strings{"selectContainer", "gameContainer", "items",
                                                   "levelIndex", "maxIndex", "prevIndex"}));
    EXPECT_EQ(Names("MakeSelect", true),
              (Strings{"ShowSelect", "CloseSelect", "SwitchLeft", "SwitchRight", "Load", "Close"}));
    EXPECT_EQ(Names("LoadingScreen", false),
              (Strings{"dontDestroy", "loadingScreen", "loadingLabel", "labelPerfix",
                       "labelUpdateTime", "isShown", "currentPoints", "maxPoints"}));
    EXPECT_EQ(Names("LoadingScreen", true), (Strings{"Show", "Hide", "LabelUpdate"}));
    EXPECT_EQ(Names("LoadLevelOnClickAsync", false), (Strings{"levelName"}));
    EXPECT_EQ(Names("LoadLevelOnClickAsync", true), (Strings{"OnClick", "LoadNewLevel"}));
    EXPECT_EQ(Names("OpenUrl", false),
              (Strings{"andoidURL", "iosURL", "wp8URL", "android", "IOS", "WP8"}));
    EXPECT_EQ(Names("OpenUrl", true), (Strings{"OnClick"}));
}

TEST_F(RegisterSelectionComponentsTest, LabelUpdateStartsTheDotChainOnTheScreen) {
    engine::Object& o = Staged("Loading");
    engine::Object& overlay = engine().CreateObject("Overlay", &o);
    auto& screen = o.AddComponent<game::LoadingScreen>();
    screen.loadingScreen = overlay;
    screen.loadingLabel = overlay.AddComponent<engine::Label>();
    o.SetActive(true);
    const engine::TypeInfo* info = engine::Registry::Get().Find("LoadingScreen");
    ASSERT_NE(info, nullptr);
    info->FindOperation("LabelUpdate")->call(screen, nlohmann::json::array(), ctx);
    EXPECT_TRUE(screen.IsSequenceRunning("LabelUpdate"));
    Frames(1, 1);
    EXPECT_EQ(screen.loadingLabel->text, "Loading.");
    EXPECT_THROW(info->FindOperation("LabelUpdate")->call(screen, nlohmann::json::array({1}), ctx),
                 engine::FieldError);
}

}  // namespace
