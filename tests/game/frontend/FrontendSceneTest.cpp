#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/GameProcess.h"
#include "support/TempDir.h"

namespace {

using nlohmann::json;

const std::string kScenes = std::string(METRODRIVE_SOURCE_DIR) + "/tests/scenes/";

// tests/scenes/FrontendSelect.json run by the real executable through its console, headless.
class FrontendSceneTest : public ::testing::Test {
protected:
    // The answers to the script's lines, one JSON object each.
    std::vector<json> Run(const std::string& script) {
        return testing_support::RunSceneScript(dir, "FrontendSelect", script);
    }

    const testing_support::TempDir dir{"frontend"};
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
frames 2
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
    // Go opens the drive with vehicle 2, which stands inside the fog zone and the subway entrance;
    // the zones hear of it once the vehicle has started, in the frame after.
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
