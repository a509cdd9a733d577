#pragma once

#include <string>

namespace adsdk {

// Handed to the initialised notification.
struct SdkConfiguration {
    bool isSuccessfullyInitialized = false;
    std::string countryCode;
};

}  // namespace adsdk
