/*
 * Keeps one unowned SDK pointer for the process; a dying SDK clears it only while still current.
 */
#include "adsdk/MediationSdk.h"

namespace adsdk {

namespace {
MediationSdk* current = nullptr;
}

MediationSdk::~MediationSdk() {
    if (current == this) {
        current = nullptr;
    }
}

MediationSdk* MediationSdk::Current() {
    return current;
}

void MediationSdk::SetCurrent(MediationSdk* sdk) {
    current = sdk;
}

}  // namespace adsdk
