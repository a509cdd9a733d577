/*
 * Declares the command line with CLI11, parses it into an Options and reduces the outcome to "run"
 * or an exit code. Each check returns an empty string to accept a value or a message to refuse it.
 * The seed and frame time are first collected as text, then converted after parsing by the same
 * functions that checked them. A missing scene is thrown as a parse error, so it is reported in
 * the same way as the others.
 */
#include "app/Options.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include <CLI/CLI.hpp>

#include "adsdk/LocalAdServiceSettings.h"

namespace app {

namespace {

// Accepts digits only, because strtoull would also take leading spaces and a sign, and would wrap
// "-1" to the largest value. The largest seed, 18446744073709551615, has 20 digits, hence the
// length limit.
std::optional<std::uint64_t> ParseSeed(const std::string& text) {
    if (text.empty() || text.size() > 20 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    // strtoull sets errno only on failure, so an old value has to be cleared first.
    // 18446744073709551616 passes the length test and is caught here as ERANGE.
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    if (errno == ERANGE) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(value);
}

// A finite number of seconds in (0, 1]: no frame of nothing, none longer than a second.
std::optional<float> ParseFrameTime(const std::string& text) {
    if (text.empty()) {
        return std::nullopt;
    }
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The end pointer must reach the end of the text, so "0.5s" is refused rather than read as
    // 0.5.
    if (end != text.c_str() + text.size() || !std::isfinite(value) || value <= 0 || value > 1) {
        return std::nullopt;
    }
    const auto seconds = static_cast<float>(value);
    // A tiny positive double such as 1e-60 becomes 0 as a float, so the sign is tested again after
    // the conversion.
    return seconds > 0 ? std::optional<float>(seconds) : std::nullopt;
}

}  // namespace

// Most options write straight into out, and those not given keep the defaults it came with.
std::optional<int> Options::Parse(int argc, const char* const* argv, Options& out) {
    CLI::App cli("Metrodrive: drive a subway train or a road vehicle through a city.",
                 "metrodrive");
    cli.add_flag("--headless", out.headless, "Run without a window (simulation, automation)");
    cli.add_option("--scene", out.scene,
                   "Scene to start: a name in assets/scenes or a .json file (required, but for "
                   "--autoplay, which plays Metro unless told otherwise)");
    cli.add_option("--script", out.script, "Console commands from FILE, or - for standard input")
        ->check([](const std::string& value) -> std::string {
            // "-" is accepted before the file system is asked, since it names no file.
            if (value == "-" || std::filesystem::is_regular_file(value)) {
                return "";
            }
            return "no such script file: " + value;
        });
    cli.add_option("--data-dir", out.dataDir, "Folder of the saved settings and the log")
        ->check([](const std::string& value) -> std::string {
            return value.empty() ? "the data folder must not be empty" : "";
        });
    // The generator takes a 64-bit seed: 0 to 2^64-1, written in decimal; nothing wraps.
    std::string seedText;
    cli.add_option("--seed", seedText, "Seed of the shared random generator, 0 to 2^64-1")
        ->check([](const std::string& value) -> std::string {
            // Tests whether a seed was parsed, not its value, so 0 is valid.
            return ParseSeed(value) ? "" : "expected a whole number from 0 to 2^64-1, got " + value;
        });
    cli.add_option("--lang", out.lang, "Two-letter language code, instead of the device's")
        ->check([](const std::string& value) -> std::string {
            // "en" passes, while "EN" and "eng" do not.
            if (value.size() == 2 && std::islower(static_cast<unsigned char>(value[0])) &&
                std::islower(static_cast<unsigned char>(value[1]))) {
                return "";
            }
            return "expected a two-letter lowercase language code, got " + value;
        });
    std::string frameText;
    cli.add_option("--frame-time", frameText,
                   "Seconds of every simulated frame, above 0 and at most 1")
        ->check([](const std::string& value) -> std::string {
            return ParseFrameTime(value)
                       ? ""
                       : "expected a number of seconds above 0 and at most 1, got " + value;
        });
    cli.add_option("--ads", out.ads, "Local ad service settings, e.g. fill=0.5,end=player")
        ->check([](const std::string& value) -> std::string {
            // Parsed into a temporary only to test the text; out.ads keeps the original string.
            adsdk::LocalAdServiceSettings settings;
            return settings.ParseOptions(value) ? "" : "bad ad service settings: " + value;
        });
    // The range applies to a typed value only. The default of 0, which means automatic, stays
    // outside it and cannot be typed.
    cli.add_option("--threads", out.threads,
                   "Threads of the physics step, 1 to 64 (default: the cores, up to 8)")
        ->check(CLI::Range(1, 64));
    // Looks up --script by name, so that option must already have been added.
    cli.add_flag("--autoplay", out.autoplay,
                 "Play one whole drive of a train scene as a player would, print a summary")
        ->excludes(cli.get_option("--script"));
    try {
        cli.parse(argc, argv);
        if (!seedText.empty()) {
            out.seed = ParseSeed(seedText);
        }
        if (!frameText.empty()) {
            // Can be dereferenced because the option's check has accepted the same text.
            out.frameSeconds = *ParseFrameTime(frameText);
        }
        // Whether a scene is needed depends on --autoplay, so it is tested here rather than marked
        // as required.
        if (out.scene.empty()) {
            if (!out.autoplay) {
                throw CLI::RequiredError("--scene");
            }
            out.scene = "Metro";
        }
    } catch (const CLI::ParseError& e) {
        // exit prints the help or the error and returns its code. Zero is kept for help, and every
        // other code becomes 2.
        const int code = cli.exit(e);
        return code == 0 ? 0 : 2;
    }
    return std::nullopt;
}

}  // namespace app
