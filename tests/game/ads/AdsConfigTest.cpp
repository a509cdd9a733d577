/*
 * Loads the ads configuration from disk and checks the values and the logged errors together. The
 * shipped file must pass the id format rules, while bad or missing values come back empty with one
 * error each, and an unreadable file gives a single error. Test files are written to a temporary
 * directory first and then loaded by path.
 */
#include "game/ads/AdsConfig.h"

#include <gtest/gtest.h>

#include <string>

#include "adsdk/IdFormat.h"
#include "engine/core/Log.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

using game::AdsConfig;

namespace {

class AdsConfigTest : public testing_support::EngineFixture {
protected:
    void Write(const std::string& text) { dir.Write("ads.json", text); }
    // Per process: ctest runs this suite's tests side by side.
    const testing_support::TempDir dir{"ads-config"};
    // Built from the directory's path, so it must stay declared after it: members are initialised
    // in declaration order.
    const std::string path = dir.path() + "/ads.json";
};

TEST_F(AdsConfigTest, TheShippedPlaceholdersPassTheFormatRules) {
    const AdsConfig config = AdsConfig::Load(AdsConfig::DefaultPath());
    EXPECT_TRUE(Errors().empty());
    EXPECT_TRUE(adsdk::IsValidSdkKey(config.sdkKey));
    for (const std::string& id : {config.bannerID, config.interstitialID, config.rewardedID}) {
        EXPECT_TRUE(adsdk::IsValidAdUnitId(id)) << id;
    }
}

TEST_F(AdsConfigTest, BadValuesAreNamedByKeyAndLeftEmptyAndTheKeyNeverLogged) {
    // The tail is a marker to search the log for, so a leaked key would be noticed.
    const std::string badKey = std::string(80, 'k') + "-secret";
    // Three different faults: a malformed key, a banner id with a capital B, and no rewarded id at
    // all. The interstitial id is valid and must survive its neighbours.
    Write(R"({"sdkKey": ")" + badKey +
          R"(", "bannerID": "00000000000000B1", "interstitialID": "00000000000000a1"})");
    const AdsConfig config = AdsConfig::Load(path);
    EXPECT_EQ(config.sdkKey, "");
    EXPECT_EQ(config.bannerID, "");
    EXPECT_EQ(config.interstitialID, "00000000000000a1");
    EXPECT_EQ(config.rewardedID, "");
    ASSERT_EQ(Errors().size(), 3u);
    const char* keys[] = {"\"sdkKey\"", "\"bannerID\"", "\"rewardedID\""};
    for (int i = 0; i < 3; ++i) {
        // Searching backwards from position 0 can match just at the start, so a result of 0 means
        // the message begins with the path and the key name.
        EXPECT_EQ(Errors()[i].rfind(path + ": " + keys[i], 0), 0u) << Errors()[i];
        EXPECT_EQ(Errors()[i].find("secret"), std::string::npos) << Errors()[i];
    }
}

TEST_F(AdsConfigTest, AMissingOrBrokenFileIsOneError) {
    for (const char* text : {"", "{\"sdkKey\": \"" /* cut off inside the key */}) {
        engine::Log::ClearCapture();
        Write(text);
        // The empty text stands for the missing file and selects a path that was never written.
        // Its error still begins with the plain path, since the suffix comes after it.
        const AdsConfig config = AdsConfig::Load(*text ? path : path + ".missing");
        EXPECT_EQ(config.sdkKey, "");
        ASSERT_EQ(Errors().size(), 1u);
        EXPECT_EQ(Errors()[0].rfind(path, 0), 0u) << Errors()[0];
    }
}

}  // namespace
