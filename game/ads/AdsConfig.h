#pragma once

#include <string>

namespace game {

// The ad service account key and the three ad unit ids of this build, kept in config/ads.json
// rather than in code. The key is a secret of the account: it is never written to the log.
struct AdsConfig {
    std::string sdkKey;
    std::string bannerID;
    std::string interstitialID;
    std::string rewardedID;

    // config/ads.json of the source tree this binary was built from.
    static std::string DefaultPath();
    // Reads a config file. A missing file, or a missing or malformed value, is logged once naming
    // the file and the key (never the key's value), and that value is left empty.
    static AdsConfig Load(const std::string& path);

    // The configuration the ad backend takes its defaults from: DefaultPath() read at first use,
    // unless the app or a test set one before.
    static const AdsConfig& Current();
    static void SetCurrent(const AdsConfig& config);
};

}  // namespace game
