#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace app {

// The command line:
//   metrodrive [--headless] --scene NAME|FILE [--script FILE|-] [--data-dir DIR] [--seed N]
//              [--lang CODE] [--frame-time SECONDS] [--ads SETTINGS] [--threads N]
//   metrodrive --headless --autoplay [--scene NAME|FILE] [...]  (the scene defaults to Metro)
struct Options {
    bool headless = false;
    std::string scene;
    std::string script;   // empty: none; "-": standard input
    std::string dataDir;  // empty: the default data folder
    std::optional<std::uint64_t> seed;
    std::string lang;                   // empty: the device language
    float frameSeconds = 1.0f / 60.0f;  // the length of every simulated frame
    std::string ads;                    // local ad service settings, "fill=0.5,end=player"
    bool autoplay = false;              // play one drive as a player would, then a summary
    int threads = 0;                    // of the physics step; 0: as many as the cores, up to 8

    // Fills out from the arguments. Returns the exit code when the program should stop now: 0
    // after --help, 2 for a bad argument (the message went to stderr); nullopt to run.
    static std::optional<int> Parse(int argc, const char* const* argv, Options& out);
};

}  // namespace app
