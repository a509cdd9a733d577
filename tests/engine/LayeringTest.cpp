#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Every `#include "engine/<folder>/..."` of the files in engine/<layer>, as "file: include".
std::vector<std::string> IncludesOf(const std::string& layer,
                                    const std::vector<std::string>& folders) {
    std::vector<std::string> found;
    for (const auto& entry :
         fs::directory_iterator(fs::path(METRODRIVE_SOURCE_DIR) / "engine" / layer)) {
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            for (const std::string& folder : folders) {
                if (line.rfind("#include \"engine/" + folder + "/", 0) == 0) {
                    found.push_back(entry.path().filename().string() + ": " + line);
                }
            }
        }
    }
    return found;
}

// The engine's layers: core at the bottom knows no other folder; the data layer (settings,
// scene files, asset folders) knows neither the sound nor the UI types, whose layers register
// their asset kinds with it.
TEST(LayeringTest, CoreIncludesNothingAboveItAndDataNeitherAudioNorUi) {
    EXPECT_EQ(IncludesOf("core", {"data", "physics", "audio", "ui", "render", "platform"}),
              std::vector<std::string>());
    EXPECT_EQ(IncludesOf("data", {"audio", "ui"}), std::vector<std::string>());
}

}  // namespace
