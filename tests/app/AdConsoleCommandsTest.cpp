/*
 * Types ad commands into a console and checks the JSON answers. Answer runs one line and parses
 * what the console wrote for it, so a call sees nothing of earlier commands. The commands act on
 * the local ad service that StartLocalAdService sets up, whose result the tests hold in ads while
 * they send commands; with no service the answer is an error.
 */
#include "app/AdConsoleCommands.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "adsdk/LocalAdService.h"
#include "app/Console.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

using nlohmann::json;

class AdConsoleCommandsTest : public testing_support::EngineFixture {
protected:
    // out is declared above console, so the stream is already constructed when the console is
    // given it here.
    AdConsoleCommandsTest() : console(engine(), 0.25f, out) {
        app::RegisterAdConsoleCommands(console);
    }
    json Answer(const std::string& line) {
        out.str("");
        console.Execute(line);
        return json::parse(out.str());
    }

    std::ostringstream out;
    app::Console console;
};

TEST_F(AdConsoleCommandsTest, NeedsALocalAdService) {
    const json answer = Answer("ad state");
    EXPECT_EQ(answer["ok"], false);
    EXPECT_NE(answer["error"].get<std::string>().find("no local ad service"), std::string::npos);
}

TEST_F(AdConsoleCommandsTest, ChoicesAndTheirMistakes) {
    const auto ads = app::StartLocalAdService(engine(), testing::TempDir(), "fill=0.5", 3);
    EXPECT_EQ(Answer("ad state")["settings"]["fill"], 0.5);
    // Missing, unknown and surplus words count as mistakes, and so do finish and close while no ad
    // is on screen.
    for (const char* bad :
         {"ad", "ad fly", "ad fail", "ad fail soon", "ad state now", "ad finish", "ad close"}) {
        EXPECT_EQ(Answer(bad)["ok"], false) << bad;
    }
    const std::string error = Answer("ad close")["error"];
    EXPECT_NE(error.find("no ad is on screen"), std::string::npos) << error;
    EXPECT_EQ(Answer("ad fail load")["ok"], true);
    EXPECT_EQ(Answer("ad fail display")["ok"], true);
    // No ad has been loaded or shown since, so neither request is used up and state reports both.
    const json state = Answer("ad state");
    EXPECT_EQ(state["failNextLoad"], true);
    EXPECT_EQ(state["failNextDisplay"], true);
}

TEST_F(AdConsoleCommandsTest, TheFileAndTheOptionOverrideTheBaseEnding) {
    struct Case {
        const char* file;  // adservice.json, or null for none
        const char* option;
        const char* end;
    };
    const Case cases[] = {
        {nullptr, "", "player"},
        {nullptr, "fill=0.5", "player"},
        {R"({"fill": 0.5})", "", "player"},
        {nullptr, "end=closed", "closed"},
        {R"({"end": "watched"})", "", "watched"},
        {R"({"end": "watched"})", "end=failed", "failed"},
        // A bad value changes nothing.
        {nullptr, "end=later", "player"},
    };
    // Base, file and option rank in that order: in the sixth case the file says watched and the
    // option failed, and failed wins.
    adsdk::LocalAdServiceSettings base;
    base.end = adsdk::AdEnding::Player;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file ? c.file : "no file") + " / " + c.option);
        // A new folder for each case, so no settings file is left over from the one before. Being
        // declared before ads, it is also destroyed after it.
        const testing_support::TempDir dir{"ad-ending"};
        if (c.file) {
            dir.Write(adsdk::LocalAdServiceSettings::kFileName, c.file);
        }
        const auto ads = app::StartLocalAdService(engine(), dir.path(), c.option, 3, base);
        EXPECT_EQ(Answer("ad state")["settings"]["end"], c.end);
    }
    // Without a base the service ends ads by itself.
    const testing_support::TempDir dir{"ad-ending"};
    const auto ads = app::StartLocalAdService(engine(), dir.path(), "", 3);
    EXPECT_EQ(Answer("ad state")["settings"]["end"], "watched");
}

}  // namespace
