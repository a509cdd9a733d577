/*
 * Checks the shape of keys and ids by exact length and character set, without asking whether they
 * exist.
 */
#include "adsdk/IdFormat.h"

namespace adsdk {

bool IsValidSdkKey(const std::string& sdkKey) {
    if (sdkKey.size() != 86) {
        return false;
    }
    for (char c : sdkKey) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) {
            return false;
        }
    }
    return true;
}

bool IsValidAdUnitId(const std::string& adUnitId) {
    if (adUnitId.size() != 16) {
        return false;
    }
    for (char c : adUnitId) {
        // Uppercase digits fail: an id of sixteen 'a' passes, one of sixteen 'A' does not.
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

}  // namespace adsdk
