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

const std::string kScenes = std::string(METRODRIVE_SOURCE_DIR) + "/tests/scenes/";

// tests/scenes/FrontendSelect.json run by the real executable through its console, headless.
class FrontendSceneTest : public ::testing::Test {
protected:
    ~FrontendSceneTest() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // The answers to the script's lines, one JSON object each.
    std::vector<json> Run(const std::string& script) {
        std::filesystem::create_directories(dir_);
        const std::string scriptPath = dir_ + "/script.txt";
        std::ofstream(scriptPath) << script;
        const std::string out = dir_ + "/stdout.txt";
        const std::string err = dir_ + "/stderr.txt";
        std::vector<std::string> args = {
            METRODRIVE_BINARY, "--headless",   "--scene",  kScenes + "FrontendSelect.json",
            "--data-dir",      dir_ + "/data", "--seed",   "1",
            "--frame-time",    "0.25",         "--script", scriptPath};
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

    const std::string dir_ = (std::filesystem::temp_directory_path() /
                              ("metrodrive-frontend-" + std::to_string(getpid())))
                                 .string();
};

TEST_F(FrontendSceneTest, CarouselFogZoneSubwayAndASceneLoadBehindTheOverlay) {
    const std::vector<json> r = Run(R"(frames 1
active /HUD
active /Select/Preview0
click /Select/Right
click /Select/Right
click /Select/Left
click /Select/Left
click /Select/Left
get /Carousel#MakeSelect levelIndex
active /Select/Preview2
click /Select/Go
frames 1
get /Game#MakeGame itemIndex
active /World/Car2
active /HUD
timescale
get /World/FogZone#FogTrigger isColorChange
active /World/Tunnel
active /World/Street
frames 8
get /World/FogZone#FogTrigger isColorChange
frames 1
get /World/FogZone#FogTrigger isColorChange
click /HUD/Back
active /World
active /Select/Preview2
set /Select/City#LoadLevelOnClickAsync levelName ")" +
                                    kScenes + R"(FrontendCity.json"
click /Select/City
frames 1
active /Loading/Overlay
text /Loading/Overlay/Label
active /CityGate
frames 1
active /Loading/Overlay
text /Loading/Overlay/Label
get /Loading#LoadingScreen currentPoints
log
quit
)");
    ASSERT_EQ(r.size(), 38u);
    // The carousel starts on the selection with the first preview, and wraps: 0 1 2 1 0 2.
    EXPECT_EQ(r[1]["active"], false);
    EXPECT_EQ(r[2]["active"], true);
    EXPECT_EQ(r[8]["value"], 2);
    EXPECT_EQ(r[9]["active"], true);
    // Go opens the drive with vehicle 2, which stands inside the fog zone and the subway entrance.
    EXPECT_EQ(r[12]["value"], 2);
    EXPECT_EQ(r[13]["active"], true);
    EXPECT_EQ(r[14]["active"], true);
    EXPECT_EQ(r[15]["timescale"], 1.0);
    EXPECT_EQ(r[16]["value"], true);
    EXPECT_EQ(r[17]["active"], true);
    EXPECT_EQ(r[18]["active"], false);
    // A quarter of the gap per 0.25 s frame: density 0.01 comes within 5 % of 0.05 on frame 10.
    EXPECT_EQ(r[20]["value"], true);
    EXPECT_EQ(r[22]["value"], false);
    // Back to the selection, the world hidden and the chosen vehicle still shown.
    EXPECT_EQ(r[24]["active"], false);
    EXPECT_EQ(r[25]["active"], true);
    // The load: the new scene is in while the kept overlay shows; the frame after, it hides.
    EXPECT_EQ(r[29]["active"], true);
    EXPECT_EQ(r[30]["text"], "Loading.");
    EXPECT_EQ(r[31]["active"], true);
    EXPECT_EQ(r[33]["active"], false);
    EXPECT_EQ(r[34]["text"], "Loading");
    EXPECT_EQ(r[35]["value"], 0);
    for (const json& line : r[36]["lines"]) {
        EXPECT_EQ(line["level"], "info") << line.dump();
    }
}

}  // namespace
