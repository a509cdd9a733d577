#include "game/world/AdvertWait.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "game/ads/AdsManager.h"

namespace game {

namespace {

// The line's words, in one place.
constexpr char kWaitText[] = "Advert in {} s";

double Now() {
    return engine::Engine::Get().time().unscaledTime;
}

}  // namespace

void AdvertWait::Check() {
    if (AdsManager::CanShowInterstitial()) {
        return;
    }
    const float seconds = AdsManager::SecondsUntilInterstitial();
    label->text = fmt::format(kWaitText, std::max(1L, static_cast<long>(std::ceil(seconds))));
    hideAt_ = Now() + messageSeconds;
}

void AdvertWait::OnUpdate() {
    if (hideAt_ >= 0 && Now() >= hideAt_) {
        label->text = "";
        hideAt_ = -1;
    }
}

}  // namespace game
