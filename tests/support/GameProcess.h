#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/TempDir.h"

namespace testing_support {

// What one run of the metrodrive executable left.
struct GameRun {
    int exitCode = -1;                    // 128 + the signal when killed
    std::vector<nlohmann::json> answers;  // one per stdout line
    std::string errors;                   // stderr
};

// Runs the metrodrive executable with args and waits for it. Its standard input reads stdinText;
// it writes its output to files in workDir, which must exist. A stdout line that is not JSON
// fails the test (it stays in answers as a discarded value).
GameRun RunGame(std::vector<std::string> args, const std::string& workDir,
                const std::string& stdinText = "");

// tests/scenes/SCENE.json run headless through the console script, with seed 1, frames of
// frameSeconds and the data folder in dir. Fails the test unless the game exits 0 and every
// answer is ok; returns the answers either way.
std::vector<nlohmann::json> RunSceneScript(const TempDir& dir, const std::string& scene,
                                           const std::string& script,
                                           const std::string& frameSeconds = "0.25");

}  // namespace testing_support
