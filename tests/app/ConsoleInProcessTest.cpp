/*
 * Runs console commands inside the test process, so that tests can register verbs, load scenes and
 * add slow parts to the frame around them. Run passes lines to the console one at a time, steps it
 * until each is done and hands back the parsed answers. A command may answer at once or after some
 * frames, and Run hides the difference.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Console.h"
#include "app/CoreCommands.h"
#include "engine/core/EngineSystem.h"
#include "engine/data/SceneLoader.h"
#include "engine/ui/Label.h"
#include "support/SceneFixture.h"

namespace {

using nlohmann::json;

void SleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// A frame of known parts: slow component updates, a slow physics step and render, and a GPU
// wait after each frame as the window reports it.
class SlowUpdate : public engine::ComponentOf<SlowUpdate> {
public:
    // At 20 ms the logic part is clearly the largest; the 2 ms and 5 ms of SlowSystem stay well
    // under it.
    void OnUpdate() override { SleepMs(20); }
};
class SlowSystem : public engine::EngineSystem {
public:
    void PhysicsStep(float) override { SleepMs(2); }
    void Render() override { SleepMs(5); }
    // Given in seconds: 0.0015 is the 1.5 ms expected as gpuWaitMs.
    void EndFrame() override { engine::Engine::Get().AddGpuWait(0.0015); }
};

class ConsoleInProcessTest : public testing_support::SceneFixture {
protected:
    ConsoleInProcessTest() : console(engine(), 0.25f, out) {
        app::AddCoreCommands(console, loader, nullptr);
    }

    std::vector<json> Run(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) {
            console.Execute(line);
            // A command that runs frames stays busy after Execute; stepping it to its end keeps
            // the next line from starting early.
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
        // Counted before the argument is read, so "ping x" adds to pings although it is answered
        // with an error.
        ++pings;
        const long long frames = c.count() == 1 ? c.Integer(0) : 0;
        console.RunFramesThen(frames, [this] {
            return json{{"frame", engine().time().frameCount}};
        });
        // An empty result leaves the answer to the function given to RunFramesThen, which runs
        // after the frames.
        return json();
    });
    const std::vector<json> answers = Run({"ping 3", "ping", "ping x", "# ping", ""});
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0], json::parse(R"({"ok": true, "frame": 3})"));
    // No argument means 0 frames, so the frame is still 3. The comment and the empty line give no
    // answer, which makes three answers for five lines.
    EXPECT_EQ(answers[1], json::parse(R"({"ok": true, "frame": 3})"));
    EXPECT_EQ(answers[2]["ok"], false);
    EXPECT_EQ(pings, 3);
    EXPECT_FALSE(console.AllOk());
}

TEST_F(ConsoleInProcessTest, QuotedPathsReachObjectsWhoseNamesHaveSpaces) {
    ASSERT_TRUE(LoadScene(R"({"objects": [{"name": "Cam Target", "children": [
        {"name": "Start Button", "components": [{"type": "Label", "text": "Go"}]}]}]})"));
    // The last line has a letter right after the closing quote, which is an error and not part of
    // the path.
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

// Each part is at least what was spent in it, and the parts add up to the frame.
TEST_F(ConsoleInProcessTest, FrametimeSplitsTheFramesSinceTheLastCall) {
    engine().CreateObject("Slow").AddComponent<SlowUpdate>();
    SlowSystem slow;
    engine().AddSystem(&slow);
    // Ten physics steps of 2 ms would equal the 20 ms update and upset the comparison below, so a
    // frame is held to one.
    engine().time().maxPhysicsStepsPerFrame = 1;
    Run({"frametime"});  // forget what came before
    const std::vector<json> answers = Run({"frames 3", "frametime", "frametime"});
    // Removed before the first ASSERT, which returns at once when it fails: slow is a local, and
    // the engine would be left with its address.
    engine().RemoveSystem(&slow);
    ASSERT_EQ(answers.size(), 3u);
    const json& split = answers[1];
    EXPECT_EQ(split["frames"], 3);
    EXPECT_GE(split["logicMs"].get<double>(), 20);
    EXPECT_GE(split["physicsMs"].get<double>(), 2);
    EXPECT_LT(split["physicsMs"].get<double>(), split["logicMs"].get<double>());
    EXPECT_GE(split["renderMs"].get<double>(), 5);
    EXPECT_LT(split["renderMs"].get<double>(), split["logicMs"].get<double>());
    // Three frames waited 4.5 ms in all, so 1.5 shows that the figures are per frame.
    EXPECT_DOUBLE_EQ(split["gpuWaitMs"].get<double>(), 1.5);
    EXPECT_DOUBLE_EQ(split["frameMs"].get<double>(),
                     split["logicMs"].get<double>() + split["physicsMs"].get<double>() +
                         split["renderMs"].get<double>() + split["gpuWaitMs"].get<double>());
    // The call before has reset the count and no frame has run since.
    EXPECT_EQ(answers[2]["frames"], 0);
    EXPECT_EQ(answers[2]["logicMs"], 0);
}

}  // namespace
