#pragma once

#include <string>

namespace adsdk {

// Error codes the ad service has names for. Any other value is a code without a name.
namespace ErrorCode {
constexpr int NoFill = 204;
constexpr int NetworkError = -1000;
constexpr int InvalidAdUnitId = -5603;
constexpr int AdNotReady = -24;
constexpr int FullscreenAdAlreadyShowing = -23;
constexpr int DisplayFailed = -4205;
}  // namespace ErrorCode

// The error record of a failed load or display.
struct AdError {
    int code = 0;
    std::string name;  // the service's name for the code; empty when it has none
    std::string message;

    // A record for a code, named when the service knows the code.
    static AdError Of(int code, std::string message = "");
    // The name, or the decimal number when the code has no name.
    std::string CodeText() const;
};

}  // namespace adsdk
