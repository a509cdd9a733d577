/*
 * Reads the ad service key and the ad unit ids from a JSON file and keeps one configuration for
 * the whole program. Load checks the file as a whole, then Read checks each value by itself, so
 * one bad value leaves the others usable. Current fills the shared slot on first use, and
 * SetCurrent fills or replaces it.
 */
#include "game/ads/AdsConfig.h"

#include <fstream>
#include <optional>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "adsdk/IdFormat.h"
#include "engine/core/Log.h"

namespace game {

namespace {

// Empty until Current or SetCurrent first fills it; being local, it is built at the first call,
// whatever the order of static initialization.
std::optional<AdsConfig>& Slot() {
    static std::optional<AdsConfig> config;
    return config;
}

// The value of a string key, checked; empty (after one log line) when missing or malformed.
std::string Read(const nlohmann::json& root, const std::string& path, const char* key,
                 bool (*valid)(const std::string&), const char* format, bool secret) {
    auto it = root.find(key);
    // A value of another type, such as a number, is reported as missing too.
    if (it == root.end() || !it->is_string()) {
        engine::Log::Error(fmt::format("{}: \"{}\" is missing (expected {})", path, key, format));
        return "";
    }
    const std::string value = it->get<std::string>();
    if (!valid(value)) {
        // A malformed id is quoted to help find the typo; a secret is reported by its key name
        // alone.
        engine::Log::Error(
            secret ? fmt::format("{}: \"{}\" is not {}", path, key, format)
                   : fmt::format("{}: \"{}\" is not {}: \"{}\"", path, key, format, value));
        return "";
    }
    return value;
}

}  // namespace

std::string AdsConfig::DefaultPath() {
    return std::string(METRODRIVE_SOURCE_DIR) + "/config/ads.json";
}

AdsConfig AdsConfig::Load(const std::string& path) {
    AdsConfig config;
    std::ifstream in(path);
    if (!in) {
        engine::Log::Error(fmt::format("{}: cannot read the ads configuration", path));
        return config;
    }
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::parse_error& e) {
        // The parser's message quotes no text of the file, so the key cannot leak through it.
        engine::Log::Error(fmt::format("{}: not valid JSON (byte {})", path, e.byte));
        return config;
    }
    // A valid document such as [] parses but has no keys; stopping here gives one message instead
    // of four about missing values.
    if (!root.is_object()) {
        engine::Log::Error(
            fmt::format("{}: expected an object with sdkKey, bannerID, "
                        "interstitialID and rewardedID",
                        path));
        return config;
    }
    constexpr const char* kIdFormat = "16 lowercase hexadecimal digits";
    config.sdkKey =
        Read(root, path, "sdkKey", adsdk::IsValidSdkKey, "86 letters, digits or underscores", true);
    config.bannerID = Read(root, path, "bannerID", adsdk::IsValidAdUnitId, kIdFormat, false);
    config.interstitialID =
        Read(root, path, "interstitialID", adsdk::IsValidAdUnitId, kIdFormat, false);
    config.rewardedID = Read(root, path, "rewardedID", adsdk::IsValidAdUnitId, kIdFormat, false);
    return config;
}

const AdsConfig& AdsConfig::Current() {
    std::optional<AdsConfig>& slot = Slot();
    // A failed load fills the slot too, so the file is not read or reported again on later calls.
    if (!slot) {
        slot = Load(DefaultPath());
    }
    return *slot;
}

void AdsConfig::SetCurrent(const AdsConfig& config) {
    Slot() = config;
}

}  // namespace game
