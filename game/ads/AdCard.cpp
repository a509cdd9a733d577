#include "game/ads/AdCard.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "adsdk/LocalAdService.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSafeArea.h"
#include "game/ads/AppLovinMediationManager.h"
#include "game/frontend/GameText.h"

namespace game {

namespace {

adsdk::LocalAdService* Service() {
    return dynamic_cast<adsdk::LocalAdService*>(adsdk::MediationSdk::Current());
}

}  // namespace

void AdCard::OnCreate() {
    HideCard();
    if (banner) {
        banner->SetActive(false);
    }
}

void AdCard::OnUpdate() {
    adsdk::LocalAdService* service = Service();
    if (!service) {
        HideCard();
        return;
    }
    const nlohmann::json state = service->State();
    const nlohmann::json& showing = state["showing"];
    // An ad failing to display never reaches the screen.
    if (showing.is_object() && !showing.value("failing", false)) {
        const std::string format = showing.value("format", "");
        if (!isShowing || format != shownFormat) {
            ShowCard(format, service->settings().showSeconds);
        } else {
            timeLeft = std::max(0.0, timeLeft - engine::Engine::Get().time().unscaledDeltaTime);
        }
        UpdateTexts();
    } else {
        HideCard();
    }

    bool bannerVisible = false;
    for (const nlohmann::json& unit : state["units"]) {
        bannerVisible = bannerVisible || unit.value("visible", false);
    }
    if (bannerVisible != bannerShown) {
        bannerShown = bannerVisible;
        banner->SetActive(bannerVisible);
    }
    // Kept free while the first banner is on its way too, so the screen does not shift up when
    // it appears. Taken again every frame: the card of the scene before may hand the strip back
    // on its way out after this one took it, with the banner still on screen.
    const AppLovinMediationManager* backend = AppLovinMediationManager::Instance.Get();
    const bool reserve = bannerShown || (backend && backend->BannerOnItsWay());
    if (reserve || stripReserved) {
        stripReserved = reserve;
        ReserveStrip();
    }
}

void AdCard::OnDestroy() {
    if (stripReserved) {
        engine::UiSafeArea::SetAdStrip(0);
    }
}

void AdCard::ReserveStrip() {
    // The UI lays out above the strip while the banner shows, and has the strip back after.
    const auto* rect = banner ? banner->GetComponent<engine::RectTransform>() : nullptr;
    engine::UiSafeArea::SetAdStrip(stripReserved && rect ? rect->Rect().max().y : 0);
}

void AdCard::Close() {
    adsdk::LocalAdService* service = Service();
    std::string error = "no local ad service";
    if (service) {
        const bool done =
            timeLeft > 0 ? service->CloseShownAd(error) : service->FinishShownAd(error);
        if (done) {
            return;
        }
    }
    engine::Log::Info(fmt::format("AdCard: nothing to close ({})", error));
}

void AdCard::ShowCard(const std::string& format, double seconds) {
    isShowing = true;
    shownFormat = format;
    timeLeft = seconds;
    card->SetActive(true);
    GameText::Show(*titleLabel, format == "rewarded" ? "ad.rewarded" : "advert.title");
}

void AdCard::HideCard() {
    if (isShowing || (card && card->activeSelf())) {
        card->SetActive(false);
    }
    isShowing = false;
    shownFormat.clear();
    timeLeft = 0;
}

void AdCard::UpdateTexts() {
    const bool rewarded = shownFormat == "rewarded";
    const int seconds = static_cast<int>(std::ceil(timeLeft));
    if (seconds > 0) {
        GameText::ShowFormat(*countdownLabel, rewarded ? "ad.rewardIn" : "ad.endsIn",
                             {std::to_string(seconds)});
        GameText::Show(*closeLabel, rewarded ? "ad.skipNoReward" : "common.skip");
    } else {
        GameText::Show(*countdownLabel, rewarded ? "ad.rewardEarned" : "ad.thanks");
        GameText::Show(*closeLabel, "common.close");
    }
}

}  // namespace game
