#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace {

using nlohmann::json;

// tests/scenes/Traffic.json run by the real executable through its console: a train on a large
// oval and three cars on a smaller one inside it, each led by its tracker and driven by its AI
// driver.
class CarAIControlTrafficSceneTest : public ::testing::Test {
protected:
    ~CarAIControlTrafficSceneTest() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // The answers to the script's lines, one JSON object each, every one ok.
    std::vector<json> Run(const std::string& script) {
        std::filesystem::create_directories(dir_);
        const std::string scriptPath = dir_ + "/script.txt";
        std::ofstream(scriptPath) << script;
        const std::string out = dir_ + "/stdout.txt";
        const std::string err = dir_ + "/stderr.txt";
        std::vector<std::string> args = {
            METRODRIVE_BINARY,
            "--headless",
            "--scene",
            std::string(METRODRIVE_SOURCE_DIR) + "/tests/scenes/Traffic.json",
            "--data-dir",
            dir_ + "/data",
            "--seed",
            "1",
            "--frame-time",
            "0.02",  // one physics step a frame
            "--script",
            scriptPath};
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&files);
        EXPECT_EQ(spawned, 0) << "cannot start " << argv[0];
        std::vector<json> answers;
        if (spawned != 0) {
            return answers;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        std::ostringstream errors;
        errors << std::ifstream(err).rdbuf();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << errors.str();
        std::ifstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            answers.push_back(json::parse(line, nullptr, false));
            EXPECT_EQ(answers.back()["ok"], true) << line;
        }
        return answers;
    }

    std::string dir_ = testing::TempDir() + "traffic-scene";
};

TEST_F(CarAIControlTrafficSceneTest, TheTrainAndThreeCarsLapTheirRoutesAndTheTrainStopsOnItsBrake) {
    const std::vector<json> a = Run(R"(frames 4000
get /Train#WaypointProgressTracker lapCount
get /Car1#WaypointProgressTracker lapCount
get /Car2#WaypointProgressTracker lapCount
get /Car3#WaypointProgressTracker lapCount
get /Car1#WaypointProgressTracker progressDistance
get /Train#WaypointProgressTracker progressDistance
set /Train#CarAIControl handBrake true
frames 1000
get /Train#Rigidbody velocity
get /Train#WaypointProgressTracker progressDistance
frames 50
get /Train#WaypointProgressTracker progressDistance
log
quit
)");
    ASSERT_EQ(a.size(), 15u);
    // 80 s: the train (a lap is about 800 m) once round, the cars (about 320 m) twice.
    EXPECT_GE(a[1]["value"].get<int>(), 1);
    for (int car = 2; car <= 4; ++car) {
        EXPECT_GE(a[car]["value"].get<int>(), 2) << "Car" << car - 1;
    }
    EXPECT_GT(a[5]["value"].get<float>(), 640.0f);
    EXPECT_GT(a[6]["value"].get<float>(), 800.0f);
    // Hand brake on: a train brakes at about 1.5 m/s2, so it stands within 20 s, and stays.
    const json& v = a[9]["value"];
    EXPECT_LT(
        std::abs(v[0].get<float>()) + std::abs(v[1].get<float>()) + std::abs(v[2].get<float>()),
        0.05f);
    EXPECT_NEAR(a[12]["value"].get<float>(), a[10]["value"].get<float>(), 0.01f);
    for (const json& line : a[13]["lines"]) {
        EXPECT_EQ(line["level"], "info") << line.dump();
    }
}

}  // namespace
