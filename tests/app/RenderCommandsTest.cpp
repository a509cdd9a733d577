/*
 * Feeds command lines to a Console living in the test process and checks the JSON it writes for
 * the picture and screen size commands. The fixture adds the render commands; Run sends one line
 * and parses the answer out of a string stream. Pictures go to a temporary PNG that is read back
 * for its size and colour. Where no OpenGL context can be made, the picture tests skip.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Console.h"
#include "app/RenderCommands.h"
#include "engine/data/Registry.h"
#include "engine/platform/Screen.h"
#include "engine/render/RegisterRenderComponents.h"
#include "engine/ui/Sprite.h"
#include "support/SceneFixture.h"

namespace {

using nlohmann::json;

class RenderCommandsTest : public testing_support::SceneFixture {
protected:
    RenderCommandsTest() : console(engine(), 0.25f, out) {
        engine::RegisterRenderComponents(engine::Registry::Get());
        app::AddRenderCommands(console);
    }
    // The screen size is static state that `screen` changes, so it is put back for the next test.
    // The error_code form of remove does not throw when no picture was written.
    ~RenderCommandsTest() override {
        engine::Screen::Reset();
        std::error_code ignored;
        std::filesystem::remove(shot, ignored);
    }

    // The stream is emptied first so that parse sees this answer alone. json::parse throws when
    // more text follows the first value, so a line must give exactly one answer.
    json Run(const std::string& line) {
        out.str("");
        console.Execute(line);
        return json::parse(out.str());
    }

    // Must stay above console: members are built in order of declaration, and the console's
    // constructor is given this stream.
    std::ostringstream out;
    app::Console console;
    // The process id keeps test processes running side by side from writing the same picture.
    const std::string shot = (std::filesystem::temp_directory_path() /
                              ("metrodrive-console-" + std::to_string(getpid()) + ".png"))
                                 .string();
};

TEST_F(RenderCommandsTest, ScreenshotWritesTheHeadlessPictureAsPng) {
    ASSERT_TRUE(LoadScene(R"({"objects": [{"name": "Cam", "tag": "MainCamera",
        "components": [{"type": "Camera", "backgroundColor": [0, 0, 1, 1]}]}]})"));
    const json answer = Run("screenshot " + shot);
    // Skips for an error that speaks of OpenGL; another failure goes on to the comparison below
    // and fails there.
    if (answer["ok"] == false &&
        answer["error"].get<std::string>().find("no OpenGL") != std::string::npos) {
        GTEST_SKIP() << "no OpenGL context can be made here";
    }
    EXPECT_EQ(answer, json({{"ok", true}, {"file", shot}, {"width", 1280}, {"height", 720}}));
    std::shared_ptr<engine::Sprite> png = engine::Sprite::LoadPngFile(shot);
    ASSERT_TRUE(png);
    ASSERT_EQ(png->width(), 1280);
    // The first four values are one pixel as red, green, blue and alpha, so the background [0, 0,
    // 1, 1] must read 0, 0, 255, 255.
    const auto* corner = png->pixels().data();
    EXPECT_EQ(std::vector<int>(corner, corner + 4), (std::vector<int>{0, 0, 255, 255}));
}

TEST_F(RenderCommandsTest, TheScreenTurnsAndTheNextPictureTakesItsSize) {
    ASSERT_TRUE(LoadScene(R"({"objects": [{"name": "Cam", "tag": "MainCamera",
        "components": [{"type": "Camera", "backgroundColor": [0, 1, 0, 1]}]}]})"));
    EXPECT_EQ(Run("screen"), json({{"ok", true}, {"width", 1280}, {"height", 720}}));
    const json first = Run("screenshot " + shot);
    if (first["ok"] == false) {
        GTEST_SKIP() << "no OpenGL context can be made here";
    }
    EXPECT_EQ(Run("screen 360 780"), json({{"ok", true}, {"width", 360}, {"height", 780}}));
    const json turned = Run("screenshot " + shot);
    EXPECT_EQ(turned["width"], 360);
    EXPECT_EQ(turned["height"], 780);
    std::shared_ptr<engine::Sprite> png = engine::Sprite::LoadPngFile(shot);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width(), 360);
    EXPECT_EQ(png->height(), 780);
}

TEST_F(RenderCommandsTest, AScreenSizeMustBeTwoWholeSidesInRange) {
    for (const char* line : {"screen 100", "screen 0 720", "screen 1280 -5", "screen 12.5 720",
                             "screen 9000 720", "screen wide tall"}) {
        const json answer = Run(line);
        EXPECT_EQ(answer["ok"], false) << line;
        EXPECT_FALSE(answer["error"].get<std::string>().empty()) << line;
    }
    // None of the refused sizes may have taken effect, not even in one side.
    EXPECT_EQ(Run("screen"), json({{"ok", true}, {"width", 1280}, {"height", 720}}));
}

TEST_F(RenderCommandsTest, ScreenshotWantsAPngName) {
    // There is no skip here: the name has to be refused with a word about .png even where no
    // OpenGL context can be made.
    const json answer = Run("screenshot notes.txt");
    EXPECT_EQ(answer["ok"], false);
    EXPECT_NE(answer["error"].get<std::string>().find(".png"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("notes.txt"));
}

}  // namespace
