#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Console.h"
#include "app/CoreCommands.h"
#include "engine/data/SceneLoader.h"
#include "engine/ui/Label.h"
#include "support/SceneFixture.h"

namespace {

using nlohmann::json;

class ConsoleInProcessTest : public testing_support::SceneFixture {
protected:
    ConsoleInProcessTest() : console(engine(), 0.25f, out) {
        app::AddCoreCommands(console, loader, nullptr);
    }

    std::vector<json> Run(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) {
            console.Execute(line);
            while (console.Busy()) {
                console.Step();
            }
        }
        std::vector<json> answers;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) {
            answers.push_back(json::parse(line));
        }
        out.str("");
        return answers;
    }

    std::ostringstream out;
    engine::SceneLoader loader;
    app::Console console;
};

TEST_F(ConsoleInProcessTest, OtherFoldersAddVerbsThatMayRunFramesBeforeAnswering) {
    int pings = 0;
    console.Register("ping", [&](const app::ConsoleCommand& c) {
        ++pings;
        const long long frames = c.count() == 1 ? c.Integer(0) : 0;
        console.RunFramesThen(frames, [this] {
            return json{{"frame", engine().time().frameCount}};
        });
        return json();
    });
    const std::vector<json> answers = Run({"ping 3", "ping", "ping x", "# ping", ""});
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0], json::parse(R"({"ok": true, "frame": 3})"));
    EXPECT_EQ(answers[1], json::parse(R"({"ok": true, "frame": 3})"));
    EXPECT_EQ(answers[2]["ok"], false);
    EXPECT_EQ(pings, 3);
    EXPECT_FALSE(console.AllOk());
}

TEST_F(ConsoleInProcessTest, QuotedPathsReachObjectsWhoseNamesHaveSpaces) {
    ASSERT_TRUE(LoadScene(R"({"objects": [{"name": "Cam Target", "children": [
        {"name": "Start Button", "components": [{"type": "Label", "text": "Go"}]}]}]})"));
    const std::vector<json> answers = Run({
        R"(text "/Cam Target/Start Button")",
        R"(set "/Cam Target/Start Button#Label" text "Go on" # a comment)",
        R"(get "/Cam Target/Start Button#Label" text)",
        R"(text "/Cam Target/Start Button"x)",
    });
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[0]["text"], "Go");
    EXPECT_EQ(answers[1]["value"], "Go on");
    EXPECT_EQ(answers[2]["value"], "Go on");
    EXPECT_EQ(Get<engine::Label>("/Cam Target/Start Button").text, "Go on");
    EXPECT_EQ(answers[3]["ok"], false);
}

}  // namespace
