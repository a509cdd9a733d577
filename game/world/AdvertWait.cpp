/*
 * Shows the remaining wait when an interstitial cannot be shown yet, then clears it after
 * messageSeconds of unscaled time, so pausing does not hold it.
 */
#include "game/world/AdvertWait.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "game/ads/AdsManager.h"
#include "game/frontend/GameText.h"

namespace game {

namespace {

double Now() {
    return engine::Engine::Get().time().unscaledTime;
}

}  // namespace

void AdvertWait::Check() {
    if (AdsManager::CanShowInterstitial()) {
        return;
    }
    const float seconds = AdsManager::SecondsUntilInterstitial();
    // Rounded up, at least 1: 2.1 shows 3, 0 shows 1.
    GameText::ShowFormat(*label, "metro.advertIn",
                         {std::to_string(std::max(1L, static_cast<long>(std::ceil(seconds))))});
    hideAt_ = Now() + messageSeconds;
}

void AdvertWait::OnUpdate() {
    // A negative hideAt_ means no message is waiting to be cleared.
    if (hideAt_ >= 0 && Now() >= hideAt_) {
        GameText::ShowPlain(*label, "");
        hideAt_ = -1;
    }
}

}  // namespace game
