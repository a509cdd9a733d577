#include "app/Options.h"

#include <cctype>
#include <filesystem>

#include <CLI/CLI.hpp>

#include "adsdk/LocalAdServiceSettings.h"

namespace app {

std::optional<int> Options::Parse(int argc, const char* const* argv, Options& out) {
    CLI::App cli("Metrodrive: drive a subway train or a road vehicle through a city.",
                 "metrodrive");
    cli.add_flag("--headless", out.headless, "Run without a window (simulation, automation)");
    cli.add_option("--scene", out.scene,
                   "Scene to start: a name in assets/scenes or a .json file (required, but for "
                   "--autoplay, which plays Metro unless told otherwise)");
    cli.add_option("--script", out.script, "Console commands from FILE, or - for standard input")
        ->check([](const std::string& value) -> std::string {
            if (value == "-" || std::filesystem::is_regular_file(value)) {
                return "";
            }
            return "no such script file: " + value;
        });
    cli.add_option("--data-dir", out.dataDir, "Folder of the saved settings and the log");
    cli.add_option("--seed", out.seed, "Seed of the shared random generator");
    cli.add_option("--lang", out.lang, "Two-letter language code, instead of the device's")
        ->check([](const std::string& value) -> std::string {
            if (value.size() == 2 && std::islower(static_cast<unsigned char>(value[0])) &&
                std::islower(static_cast<unsigned char>(value[1]))) {
                return "";
            }
            return "expected a two-letter lowercase language code, got " + value;
        });
    cli.add_option("--frame-time", out.frameSeconds, "Seconds of every simulated frame")
        ->check(CLI::Range(1e-6, 3600.0));
    cli.add_option("--ads", out.ads, "Local ad service settings, e.g. fill=0.5,end=player")
        ->check([](const std::string& value) -> std::string {
            adsdk::LocalAdServiceSettings settings;
            return settings.ParseOptions(value) ? "" : "bad ad service settings: " + value;
        });
    cli.add_flag("--autoplay", out.autoplay,
                 "Play one whole drive of a train scene as a player would, print a summary")
        ->excludes(cli.get_option("--script"));
    try {
        cli.parse(argc, argv);
        if (out.scene.empty()) {
            if (!out.autoplay) {
                throw CLI::RequiredError("--scene");
            }
            out.scene = "Metro";
        }
    } catch (const CLI::ParseError& e) {
        const int code = cli.exit(e);
        return code == 0 ? 0 : 2;
    }
    return std::nullopt;
}

}  // namespace app
