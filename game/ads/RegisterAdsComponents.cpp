#include "game/ads/RegisterAdsComponents.h"

#include "engine/data/Registry.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AppLovinMediationManager.h"

namespace game {

void RegisterAdsComponents(engine::Registry& registry) {
    // The facade's class-wide operations are reached through a facade; ShowInterstitial takes no
    // callback here and ShowRewarded is the form without one, the form the game uses.
    registry.Add<AdsManager>("AdsManager")
        .Field("useLogging", &AdsManager::useLogging)
        .Field("dntDestroyOnLoad", &AdsManager::dntDestroyOnLoad)
        .Field("isTesting", &AdsManager::isTesting)
        .Field("autoUseRewardEvents", &AdsManager::autoUseRewardEvents)
        .Field("useNormalBanner", &AdsManager::useNormalBanner)
        .Field("useInterstitialBanner", &AdsManager::useInterstitialBanner)
        .Field("useRewardBasedVideo", &AdsManager::useRewardBasedVideo)
        .Field("timeBetweenIntBanner", &AdsManager::timeBetweenIntBanner)
        .Field("bannerID", &AdsManager::bannerID)
        .Field("interstitialID", &AdsManager::interstitialID)
        .Field("rewardedID", &AdsManager::rewardedID)
        .Field("sdkKey", &AdsManager::sdkKey)
        .Op("ShowInterstitial", &AdsManager::CallShowInterstitial)
        .Op("ShowRewarded", &AdsManager::CallShowRewarded)
        .Op("IsRewardedAvailable", &AdsManager::CallIsRewardedAvailable)
        .Op("ShowBanner", &AdsManager::CallShowBanner)
        .Op("HideBanner", &AdsManager::CallHideBanner)
        .Op("DisableAds", &AdsManager::CallDisableAds)
        .Op("RestartInterstitialTimer", &AdsManager::CallRestartInterstitialTimer)
        .Op("CanShowInterstitial", &AdsManager::CallCanShowInterstitial)
        .Op("SetKeys", &AdsManager::SetKeys);
    // No editor fields; ShowRewarded takes a callback, which a scene or the console cannot give.
    registry.Add<AppLovinMediationManager>("AppLovinMediationManager")
        .Op("InitAds", &AppLovinMediationManager::InitAds)
        .Op("ShowBanner", &AppLovinMediationManager::ShowBanner)
        .Op("HideBanner", &AppLovinMediationManager::HideBanner)
        .Op("ShowInterstitial", &AppLovinMediationManager::ShowInterstitial)
        .Op("DisableAds", &AppLovinMediationManager::DisableAds)
        .Op("IsRewardedAvailable", &AppLovinMediationManager::IsRewardedAvailable);
}

}  // namespace game
