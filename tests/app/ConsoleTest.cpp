#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/SqliteSettingsStore.h"

extern char** environ;

namespace {

using nlohmann::json;

struct GameRun {
    int exitCode = -1;
    std::vector<json> answers;  // one per stdout line
    std::string errors;         // stderr
};

// The real executable as a child process, its standard input from a file.
class ConsoleTest : public ::testing::Test {
protected:
    ~ConsoleTest() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::string Write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(dir_);
        const std::string path = dir_ + "/" + name;
        std::ofstream(path) << text;
        return path;
    }

    GameRun Game(std::vector<std::string> args, const std::string& stdinText = "") {
        const std::string in = Write("stdin.txt", stdinText);
        const std::string out = dir_ + "/stdout.txt";
        const std::string err = dir_ + "/stderr.txt";
        args.insert(args.begin(), METRODRIVE_BINARY);
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 0, in.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        pid_t pid = 0;
        GameRun run;
        const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&files);
        EXPECT_EQ(spawned, 0) << "cannot start " << argv[0];
        if (spawned != 0) {
            return run;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::ifstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            json answer = json::parse(line, nullptr, false);
            EXPECT_FALSE(answer.is_discarded()) << "not JSON: " << line;
            run.answers.push_back(answer);
        }
        std::ostringstream text;
        text << std::ifstream(err).rdbuf();
        run.errors = text.str();
        return run;
    }

    std::vector<std::string> Headless(const std::string& script) {
        return {"--headless", "--scene", "Demo",         "--data-dir", dir_ + "/data",
                "--script",   script,    "--frame-time", "0.25"};
    }

    const std::string dir_ = (std::filesystem::temp_directory_path() /
                              ("metrodrive-console-" + std::to_string(getpid())))
                                 .string();
};

TEST_F(ConsoleTest, ScriptRoundTripOverTheDemoScene) {
    {
        engine::SqliteSettingsStore store(engine::SqliteSettingsStore::FileIn(dir_ + "/data"));
        store.SetInt("BestScore", 42);
        store.SetString("timebaseditem_0", "638000");
    }
    const std::string script = Write("demo.txt", R"(# the demo scene, driven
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
    EXPECT_EQ(r[6]["value"], json::parse("[1, 0.75, 0, 1]"));
    ASSERT_EQ(r[7]["plays"].size(), 1u);
    EXPECT_EQ(r[7]["plays"][0]["clip"], "Beep");
    EXPECT_EQ(r[7]["plays"][0]["source"], "/Speaker");
    EXPECT_TRUE(r[8]["plays"].empty());
    EXPECT_TRUE(r[9]["result"].is_null());
    EXPECT_EQ(r[10]["frame"], 8);
    EXPECT_EQ(r[11]["value"], 0);
    ASSERT_EQ(r[13]["plays"].size(), 1u);
    EXPECT_EQ(r[13]["plays"][0]["clip"], "Click");
    EXPECT_EQ(r[13]["plays"][0]["oneShot"], true);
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
    const std::string script = Write("empty.txt", "");
    const std::vector<std::vector<std::string>> bad = {
        {"--headless"},
        {"--headless", "--scene"},
        {"--headless", "--scene", "Demo", "--frobnicate"},
        {"--headless", "--scene", "Demo", "--frame-time", "0"},
        {"--headless", "--scene", "Demo", "--frame-time", "fast"},
        {"--headless", "--scene", "Demo", "--seed", "x"},
        {"--headless", "--scene", "Demo", "--lang", "Russian"},
        {"--headless", "--scene", "Demo", "--script", dir_ + "/no-such-script"},
    };
    for (const auto& args : bad) {
        EXPECT_EQ(Game(args).exitCode, 2) << args.back();
    }
    const GameRun missing = Game(
        {"--headless", "--scene", "Nowhere", "--data-dir", dir_ + "/data", "--script", script});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.errors.find("Nowhere.json: no such scene file"), std::string::npos)
        << missing.errors;
    const GameRun fine = Game({"--scene", "Demo", "--data-dir", dir_ + "/data", "--script", script,
                               "--seed", "7", "--lang", "ru"});
    EXPECT_EQ(fine.exitCode, 0) << fine.errors;
    EXPECT_TRUE(fine.answers.empty());
}

}  // namespace
