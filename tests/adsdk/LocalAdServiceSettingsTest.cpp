/*
 * Pins down how ad service settings are read from an option string and from a JSON file. Both
 * readers take the good values, leave a bad one at what it was before, log one error for it and
 * return false. The bad-input tests count the captured errors, so their loops clear the log
 * capture at the start of each round.
 */
#include "adsdk/LocalAdServiceSettings.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

using adsdk::AdEnding;
using adsdk::LoadFailure;
using adsdk::LocalAdServiceSettings;

namespace {

class LocalAdServiceSettingsTest : public testing_support::EngineFixture {
protected:
    void Write(const std::string& text) { dir.Write("adservice.json", text); }
    // Per process: ctest runs this suite's tests side by side.
    const testing_support::TempDir dir{"adservice"};
    // Built from dir, so dir must stay declared above it: members are initialised in that order.
    const std::string path = dir.path() + "/adservice.json";
};

TEST_F(LocalAdServiceSettingsTest, OptionsSetEveryKey) {
    LocalAdServiceSettings s;
    EXPECT_TRUE(s.ParseOptions(
        "fill=0.25,initSeconds=1,loadSeconds=2.5,refreshSeconds=0,showSeconds=3,end=hiddenfirst,"
        "failure=network"));
    EXPECT_EQ(s.fill, 0.25);
    EXPECT_EQ(s.initSeconds, 1);
    EXPECT_EQ(s.loadSeconds, 2.5);
    EXPECT_EQ(s.refreshSeconds, 0);
    EXPECT_EQ(s.showSeconds, 3);
    EXPECT_EQ(s.end, AdEnding::HiddenBeforeReward);
    EXPECT_EQ(s.failure, LoadFailure::NetworkError);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(LocalAdServiceSettingsTest, EachBadOptionIsLoggedByNameAndChangesNothing) {
    for (const std::string bad : {"fill=2", "fill=-0.5", "fill=lots", "loadSeconds=-1",
                                  "showSeconds=nan", "end=maybe", "failure=3", "speed=1", "end"}) {
        engine::Log::ClearCapture();
        LocalAdServiceSettings s;
        // The bad option sits between two good ones that must both take effect, so parsing has to
        // go on past an error.
        EXPECT_FALSE(s.ParseOptions("end=closed," + bad + ",fill=0.5")) << bad;
        EXPECT_EQ(s.end, AdEnding::Closed) << bad;
        EXPECT_EQ(s.fill, 0.5) << bad;
        EXPECT_EQ(s.loadSeconds, LocalAdServiceSettings{}.loadSeconds) << bad;
        ASSERT_EQ(Errors().size(), 1u) << bad;
        // The error quotes the whole option, such as "fill=2", not the key alone.
        EXPECT_NE(Errors()[0].find("\"" + bad + "\""), std::string::npos) << Errors()[0];
    }
}

TEST_F(LocalAdServiceSettingsTest, FileSetsItsKeysAndNamesTheBadOnes) {
    LocalAdServiceSettings s;
    EXPECT_TRUE(s.LoadFile(path));  // none there: the defaults
    EXPECT_EQ(s.end, AdEnding::Watched);

    Write(R"({"fill": 0.75, "end": "player", "loadSeconds": "soon"})");
    EXPECT_FALSE(s.LoadFile(path));
    EXPECT_EQ(s.fill, 0.75);
    EXPECT_EQ(s.end, AdEnding::Player);
    EXPECT_EQ(s.loadSeconds, LocalAdServiceSettings{}.loadSeconds);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find(path + ": \"loadSeconds\""), std::string::npos) << Errors()[0];

    // The first text breaks off inside an object; the second is valid JSON but an array, which has
    // no keys to read.
    for (const char* broken : {"{\"fill\": ", "[1, 2]"}) {
        engine::Log::ClearCapture();
        Write(broken);
        LocalAdServiceSettings t;
        EXPECT_FALSE(t.LoadFile(path));
        EXPECT_EQ(t.fill, 1);
        ASSERT_EQ(Errors().size(), 1u);
        // rfind from position 0 matches just at the start, so the message must open with the
        // file's path.
        EXPECT_EQ(Errors()[0].rfind(path, 0), 0u) << Errors()[0];
    }
}

}  // namespace
