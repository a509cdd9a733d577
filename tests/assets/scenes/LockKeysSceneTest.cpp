/*
 * Checks that lock state stored under numbered "lockitem_N" settings belongs to one item per
 * number. Two tests load the scenes through the fixture and look at one train's flag and its
 * stored value, once from untouched settings and once with the key set beforehand. The last test
 * runs no scene: it parses the scene JSON files and groups item paths by key number.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "assets/scenes/ShippedSceneFixture.h"
#include "engine/core/Engine.h"
#include "engine/data/SettingsStore.h"
#include "game/rewards/LockItem.h"

namespace {

using nlohmann::json;

constexpr const char* kVideoTrain = "/Select/Showroom/Trains/Train1";

class LockKeysSceneTest : public testing_support::ShippedSceneFixture {
protected:
    // A player's first round: the Menu, the City drive, then the Metro drive's carousel.
    game::LockItem& VideoTrainAfterMenuAndCity() {
        // Metro comes last because the train is looked up there, after Menu and City have had
        // their turn to write settings.
        for (const char* scene : {"Menu", "City", "Metro"}) {
            EXPECT_TRUE(Load(scene)) << scene;
            Run(5);
        }
        engine::Object* train = engine().Find(kVideoTrain);
        EXPECT_NE(train, nullptr);
        return *train->GetComponent<game::LockItem>();
    }
};

TEST_F(LockKeysSceneTest, OpeningTheMenuAndTheCityLeavesTheVideoTrainLocked) {
    const game::LockItem& train = VideoTrainAfterMenuAndCity();
    EXPECT_EQ(train.itemIndex, 2);
    EXPECT_FALSE(train.available);
    EXPECT_EQ(engine().settings().GetInt("lockitem_2", 0), 0);
}

TEST_F(LockKeysSceneTest, ASaveThatOpenedTheVideoTrainKeepsItOpen) {
    // Must be stored before the scenes load, so that the whole round runs with the train already
    // opened.
    engine().settings().SetInt("lockitem_2", 1);
    EXPECT_TRUE(VideoTrainAfterMenuAndCity().available);
    // The fallback of -1 differs from both 0 and 1, so a missing key cannot pass for a kept one.
    EXPECT_EQ(engine().settings().GetInt("lockitem_2", -1), 1);
}

// Every wallet numbers its list from firstItemIndex; a key shared by two scenes is the same train
// of the two Metro drives, never two different things.
TEST_F(LockKeysSceneTest, NoTwoDifferentItemsOfTheShippedScenesShareAStoredKey) {
    std::map<int, std::vector<std::string>> owners;  // key number: "scene: item path"
    const std::filesystem::path folder =
        std::filesystem::path(METRODRIVE_SOURCE_DIR) / "assets" / "scenes";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        std::ifstream in(entry.path());
        const json scene = json::parse(in);
        std::vector<const json*> pending{&scene["objects"]};
        while (!pending.empty()) {
            // Refers to the JSON node inside scene, not to the vector's slot, so it stays valid
            // through pop_back and later push_back calls.
            const json& objects = *pending.back();
            pending.pop_back();
            for (const json& o : objects) {
                for (const json& c : o.value("components", json::array())) {
                    if (c["type"] != "RewardedVideoController") {
                        continue;
                    }
                    const int first = c.value("firstItemIndex", 2);
                    const json items = c.value("lockItems", json::array());
                    for (std::size_t p = 0; p < items.size(); ++p) {
                        // The key is the first index plus the list position: with first 2,
                        // positions 0 and 1 give keys 2 and 3.
                        owners[first + static_cast<int>(p)].push_back(
                            entry.path().stem().string() + ": " + items[p].get<std::string>());
                    }
                }
                if (o.contains("children")) {
                    pending.push_back(&o["children"]);
                }
            }
        }
    }
    // Without any owners the loops below would check nothing and the test would pass.
    ASSERT_FALSE(owners.empty());
    for (const auto& [key, items] : owners) {
        for (const std::string& item : items) {
            const std::string path = item.substr(item.find(": ") + 2);
            const std::string scene = item.substr(0, item.find(": "));
            if (items.size() > 1) {
                EXPECT_TRUE(scene == "Metro" || scene == "Metro Rush")
                    << "lockitem_" << key << ": " << testing::PrintToString(items);
                // Comparing each path with the first is enough to show that all owners of the key
                // match.
                EXPECT_EQ(path, items[0].substr(items[0].find(": ") + 2))
                    << "lockitem_" << key << ": " << testing::PrintToString(items);
            }
        }
    }
}

}  // namespace
