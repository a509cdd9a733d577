#pragma once

#include <string>

namespace adsdk {

// The account key format of the mediation service: 86 letters, digits or underscores.
bool IsValidSdkKey(const std::string& sdkKey);
// Ad unit ids: 16 lowercase hexadecimal digits.
bool IsValidAdUnitId(const std::string& adUnitId);

}  // namespace adsdk
