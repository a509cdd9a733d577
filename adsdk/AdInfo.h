#pragma once

#include <string>

namespace adsdk {

// What the service tells about the ad a notification is about.
struct AdInfo {
    std::string adUnitId;
    std::string format;  // "banner", "interstitial" or "rewarded"
    std::string networkName;
    std::string placement;
};

}  // namespace adsdk
