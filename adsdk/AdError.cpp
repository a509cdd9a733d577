/*
 * Builds error records from numeric codes and turns them back into short text, using an empty name
 * as the mark of a code without one.
 */
#include "adsdk/AdError.h"

#include <utility>

namespace adsdk {

namespace {

const char* NameOf(int code) {
    switch (code) {
        case ErrorCode::NoFill:
            return "NoFill";
        case ErrorCode::NetworkError:
            return "NetworkError";
        case ErrorCode::InvalidAdUnitId:
            return "InvalidAdUnitId";
        case ErrorCode::AdNotReady:
            return "AdNotReady";
        case ErrorCode::FullscreenAdAlreadyShowing:
            return "FullscreenAdAlreadyShowing";
        case ErrorCode::DisplayFailed:
            return "DisplayFailed";
        default:
            // CodeText relies on this empty string to fall back to the number, so code -5209 reads
            // as "-5209".
            return "";
    }
}

}  // namespace

AdError AdError::Of(int code, std::string message) {
    return AdError{code, NameOf(code), std::move(message)};
}

std::string AdError::CodeText() const {
    return name.empty() ? std::to_string(code) : name;
}

}  // namespace adsdk
