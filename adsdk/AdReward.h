#pragma once

#include <string>

namespace adsdk {

// The reward a rewarded ad grants, as the service's dashboard configures it.
struct AdReward {
    std::string label;
    int amount = 0;
};

}  // namespace adsdk
