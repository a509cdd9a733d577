/*
 * Runs the game executable as a child process with a script of commands and checks the JSON
 * answers, the exit code and the error text that come back. The fixture gives a test its own
 * folder for scripts and stored data, builds the usual arguments and starts the child through
 * RunGame. Answers arrive in script order, so the tests check their count first and then address
 * them by index. The exit code is 0 for a good run, 1 when a script line or the scene fails, and 2
 * when the options are refused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/SqliteSettingsStore.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"

namespace {

using nlohmann::json;
using testing_support::GameRun;

// The real executable as a child process, its standard input from a file.
class ConsoleTest : public ::testing::Test {
protected:
    GameRun Game(std::vector<std::string> args, const std::string& stdinText = "") {
        return testing_support::RunGame(std::move(args), dir.path(), stdinText);
    }

    // A frame time of 0.25 is exact in binary, so waits come out as whole frames: `wait 1` is four
    // of them. The data folder lies inside the test's own folder, so stored settings do not carry
    // over from one test to the next.
    std::vector<std::string> Headless(const std::string& script) {
        return {"--headless", "--scene", "Demo",         "--data-dir", dir.path() + "/data",
                "--script",   script,    "--frame-time", "0.25"};
    }

    const testing_support::TempDir dir{"console"};
};

TEST_F(ConsoleTest, ScriptRoundTripOverTheDemoScene) {
    {
        // The inner block ends the store's life before the game starts on the same data folder, so
        // both values are already in the file when `settings` reads them.
        engine::SqliteSettingsStore store(
            engine::SqliteSettingsStore::FileIn(dir.path() + "/data"));
        store.SetInt("BestScore", 42);
        store.SetString("timebaseditem_0", "638000");
    }
    // Blank lines and comments get no answer, so r[n] below counts commands alone: `text` is 0,
    // `set` is 1, `get` is 2, and the factor query after the blank line is 3. Adding or removing a
    // command shifts the indexes after it.
    const std::string script = dir.Write("demo.txt", R"(# the demo scene, driven
text /Canvas/Title
set /Canvas/Title#Label text "Hello there"
get /Canvas/Title#Label text

get /Canvas/Title#ColorTween factor
click /Canvas/Button   # tints the title and beeps
wait 1
get /Canvas/Title#Label color
sounds
sounds
call /Canvas/Title#ColorTween PlayReverse
frames 4
get /Canvas/Title#ColorTween factor
call /Speaker#SoundSource PlayOneShot "sound:Click"
sounds
settings
log
log
active /Canvas/Title
timescale 0.5
timescale
types
key down space
mouse 0 down
axis "Mouse X" 0.5
load Demo
text /Canvas/Title
quit
text /Canvas/Title
)");
    const GameRun run = Game(Headless(script));
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    // The script holds 28 commands, but `quit` is the 27th and ends the run, so the last `text`
    // goes unanswered. ASSERT stops the test on a wrong count, as the indexes below would then
    // read the wrong answer or none.
    ASSERT_EQ(run.answers.size(), 27u) << run.errors;
    for (const json& a : run.answers) {
        EXPECT_EQ(a["ok"], true) << a.dump();
    }
    const auto& r = run.answers;
    EXPECT_EQ(r[0]["text"], "Metrodrive");
    EXPECT_EQ(r[1]["value"], "Hello there");
    EXPECT_EQ(r[2]["value"], "Hello there");
    EXPECT_EQ(r[3]["value"], 0);
    EXPECT_EQ(r[5]["frame"], 4);  // 1 s of 0.25 s frames
    EXPECT_EQ(r[5]["waited"], 1.0);
    // The colour after the click at index 4 and the second of game time at index 5; without the
    // wait this would read an earlier state.
    EXPECT_EQ(r[6]["value"], json::parse("[1, 0.75, 0, 1]"));
    ASSERT_EQ(r[7]["plays"].size(), 1u);
    EXPECT_EQ(r[7]["plays"][0]["clip"], "Beep");
    EXPECT_EQ(r[7]["plays"][0]["source"], "/Speaker");
    // Asking for the sounds also empties the record: index 7 took the Beep, so asking again finds
    // nothing. `log` behaves the same way at 15 and 16.
    EXPECT_TRUE(r[8]["plays"].empty());
    EXPECT_TRUE(r[9]["result"].is_null());
    // Frames add up over the run: 4 from the wait and 4 from `frames 4`.
    EXPECT_EQ(r[10]["frame"], 8);
    EXPECT_EQ(r[11]["value"], 0);
    ASSERT_EQ(r[13]["plays"].size(), 1u);
    EXPECT_EQ(r[13]["plays"][0]["clip"], "Click");
    EXPECT_EQ(r[13]["plays"][0]["oneShot"], true);
    // Compares the whole object, so an extra key written by the game would fail it too; the order
    // of the keys does not matter.
    EXPECT_EQ(r[14]["settings"], json::parse(R"({"BestScore": 42, "timebaseditem_0": "638000"})"));
    EXPECT_NE(r[15]["lines"].dump().find("Scene Demo loaded"), std::string::npos) << r[15].dump();
    EXPECT_TRUE(r[16]["lines"].empty());
    EXPECT_EQ(r[17]["active"], true);
    EXPECT_EQ(r[18]["timescale"], 0.5);
    EXPECT_EQ(r[19]["timescale"], 0.5);
    for (const char* type : {"Button", "Label", "EngineText", "SoundSource", "ColorTween"}) {
        EXPECT_NE(std::find(r[20]["types"].begin(), r[20]["types"].end(), type),
                  r[20]["types"].end())
            << type;
    }
    EXPECT_EQ(r[24]["scene"], "Demo");
    EXPECT_EQ(r[25]["text"], "Metrodrive");  // a fresh copy of the scene
}

TEST_F(ConsoleTest, BadLinesAnswerOkFalseNamingTheLineAndTheRunGoesOn) {
    // The last line is valid on purpose. It shows that the run went on after twelve failures,
    // while the exit code is still 1.
    const std::vector<std::string> lines = {
        "fly away",
        "frames",
        "frames x",
        "get /Nope#Label text",
        "get /Canvas/Title#Label colour",
        "get /Canvas/Title Label",
        "set /Canvas/Title#Label fontSize \"big\"",
        "set /Canvas/Title#Label text [1,",
        "call /Speaker#SoundSource Play 1",
        "call /Speaker#SoundSource Fly",
        "click /Canvas/Title",
        "load Nowhere",
        "text /Canvas/Title",
    };
    std::string script;
    for (const std::string& line : lines) {
        script += line + "\n";
    }
    // A script named "-" is read from standard input, which the second argument of Game fills.
    std::vector<std::string> args = Headless("-");
    const GameRun run = Game(args, script);
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(run.answers.size(), lines.size()) << run.errors;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const json& a = run.answers[i];
        EXPECT_EQ(a["ok"], false) << lines[i];
        const std::string prefix = "line " + std::to_string(i + 1) + ": ";
        EXPECT_EQ(a["error"].get<std::string>().rfind(prefix, 0), 0u) << a.dump();
    }
    EXPECT_EQ(run.answers[0]["error"], "line 1: unknown command \"fly\"");
    EXPECT_EQ(run.answers[3]["error"], "line 4: no object \"/Nope\"");
    EXPECT_NE(run.answers[11]["error"].get<std::string>().find("Nowhere.json: no such scene file"),
              std::string::npos);
    EXPECT_EQ(run.answers.back()["ok"], true);
    EXPECT_EQ(run.answers.back()["text"], "Metrodrive");
}

TEST_F(ConsoleTest, BadArgumentsExitTwoAndASceneThatDoesNotLoadExitsOne) {
    const std::string script = dir.Write("empty.txt", "");
    const std::vector<std::vector<std::string>> bad = {
        {"--headless"},
        {"--headless", "--scene"},
        {"--headless", "--scene", "Demo", "--frobnicate"},
        {"--headless", "--scene", "Demo", "--frame-time", "0"},
        {"--headless", "--scene", "Demo", "--frame-time", "fast"},
        {"--headless", "--scene", "Demo", "--seed", "x"},
        {"--headless", "--scene", "Demo", "--lang", "Russian"},
        {"--headless", "--scene", "Demo", "--script", dir.path() + "/no-such-script"},
    };
    for (const auto& args : bad) {
        EXPECT_EQ(Game(args).exitCode, 2) << args.back();
    }
    // The options are well formed here and the scene file is what fails, hence 1 instead of 2.
    const GameRun missing = Game({"--headless", "--scene", "Nowhere", "--data-dir",
                                  dir.path() + "/data", "--script", script});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.errors.find("Nowhere.json: no such scene file"), std::string::npos)
        << missing.errors;
    const GameRun fine = Game({"--scene", "Demo", "--data-dir", dir.path() + "/data", "--script",
                               script, "--seed", "7", "--lang", "ru"});
    EXPECT_EQ(fine.exitCode, 0) << fine.errors;
    EXPECT_TRUE(fine.answers.empty());
}

// Values that would stop game time, wrap a seed or quietly use another folder are refused,
// naming the option.
TEST_F(ConsoleTest, OptionValuesAreCheckedNotWrapped) {
    // Several values sit just past a limit: 1e-50 is above zero but becomes 0 as a float, and
    // 18446744073709551616 is 2^64, one more than 64 unsigned bits can hold. Others, such as
    // "0.5s" and " 7", are numbers with something extra around them.
    const std::pair<const char*, const char*> bad[] = {
        {"--frame-time", "nan"},  {"--frame-time", "inf"},
        {"--frame-time", "-0.1"}, {"--frame-time", "1.5"},
        {"--frame-time", "0.5s"}, {"--frame-time", "1e-50"},
        {"--seed", "-1"},         {"--seed", "18446744073709551616"},
        {"--seed", "1e3"},        {"--seed", " 7"},
        {"--data-dir", ""},       {"--threads", "0"},
        {"--threads", "65"},      {"--threads", "two"},
    };
    for (const auto& [option, value] : bad) {
        const GameRun run = Game({"--headless", "--scene", "Demo", option, value});
        EXPECT_EQ(run.exitCode, 2) << option << " " << value;
        EXPECT_NE(run.errors.find(option), std::string::npos) << run.errors;
    }
    const std::string script = dir.Write("empty.txt", "");
    // High values that must still be taken, the counterpart of the refused ones above: a seed of
    // 2^64 - 1 against 2^64, and 64 threads against 65.
    const GameRun edges =
        Game({"--headless", "--scene", "Demo", "--data-dir", dir.path() + "/data", "--script",
              script, "--seed", "18446744073709551615", "--frame-time", "1", "--threads", "64"});
    EXPECT_EQ(edges.exitCode, 0) << edges.errors;
}

TEST_F(ConsoleTest, AHugeBadLineIsEchoedInPartAndUnknownKeysAreRefused) {
    // 3 + 2^20 letters make one word of 1048579 characters, so an error below 300 characters
    // cannot carry it whole.
    const std::string huge = "fly" + std::string(1 << 20, 'z');
    const std::string script = dir.Write("bad.txt", huge +
                                                        "\nkey down NOPE\nkey down space\n"
                                                        "key up F5\nkey down \"left shift\"\n");
    const GameRun run = Game(Headless(script));
    ASSERT_EQ(run.answers.size(), 5u) << run.errors;
    const std::string error = run.answers[0]["error"];
    EXPECT_LT(error.size(), 300u);
    EXPECT_NE(error.find("characters in all"), std::string::npos) << error;
    EXPECT_EQ(run.answers[1]["ok"], false);
    EXPECT_NE(run.answers[1]["error"].get<std::string>().find("NOPE"), std::string::npos);
    EXPECT_NE(run.answers[1]["error"].get<std::string>().find("key names"), std::string::npos);
    EXPECT_EQ(run.answers[2]["ok"], true);
    EXPECT_EQ(run.answers[3]["ok"], true);
    EXPECT_EQ(run.answers[4]["ok"], true);
}

}  // namespace
