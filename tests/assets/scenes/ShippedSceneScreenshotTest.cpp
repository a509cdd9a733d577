#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Sprite.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"

namespace {

// Each shipped scene's screenshot, taken by the game's own console command in a headless run of
// the executable, shows a picture and not one flat colour. The run is a process of its own, so
// the GL driver stays out of the test binary.
TEST(ShippedSceneScreenshotTest, EachSceneShowsAPicture) {
    engine::Log::SetEchoToStderr(false);
    const testing_support::TempDir dir("shots");
    struct Case {
        const char* scene;
        const char* steps;  // before the screenshot
    };
    const Case cases[] = {
        {"Menu", "frames 30\n"},
        {"City", "frames 2\nclick /Select/SelectUI/Drive\nkey down up\nframes 90\n"},
        {"Metro", "frames 2\nclick /Select/Start\nframes 120\n"},
        {"Metro Rush", "frames 2\nclick /Select/Start\nframes 120\n"},
    };
    for (const Case& c : cases) {
        std::string file = c.scene;
        file.erase(std::remove(file.begin(), file.end(), ' '), file.end());
        const std::string shot = dir.path() + "/" + file + ".png";
        const testing_support::GameRun run = testing_support::RunGame(
            {"--headless", "--scene", c.scene, "--data-dir", dir.path() + "/data", "--seed", "1",
             "--script", "-"},
            dir.path(), std::string(c.steps) + "screenshot " + shot + "\nquit\n");
        ASSERT_GE(run.answers.size(), 2u) << c.scene << ": " << run.errors;
        const nlohmann::json& taken = run.answers[run.answers.size() - 2];
        if (!taken.value("ok", false) &&
            taken.value("error", "").find("no OpenGL") != std::string::npos) {
            GTEST_SKIP() << "no offscreen OpenGL 3.3 context here";
        }
        EXPECT_EQ(run.exitCode, 0) << c.scene << ": " << taken.dump() << run.errors;
        std::shared_ptr<engine::Sprite> picture = engine::Sprite::LoadPngFile(shot);
        ASSERT_TRUE(picture) << c.scene;
        std::map<std::uint32_t, int> counts;
        const std::vector<std::uint8_t>& rgba = picture->pixels();
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
            ++counts[(rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2]];
        }
        int most = 0;
        for (const auto& [colour, count] : counts) {
            most = std::max(most, count);
        }
        const double pixels = static_cast<double>(picture->width() * picture->height());
        EXPECT_GT(counts.size(), 200u) << c.scene;
        EXPECT_LT(most / pixels, 0.5) << c.scene;  // no colour covers half the picture
    }
}

}  // namespace
