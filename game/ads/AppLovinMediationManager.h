#pragma once

#include <memory>
#include <string>

#include "adsdk/AdError.h"
#include "adsdk/AdInfo.h"
#include "adsdk/AdReward.h"
#include "adsdk/SdkConfiguration.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "game/ads/IAds.h"

namespace adsdk {
class MediationSdk;
}

namespace game {

// The ad backend on the mediation SDK (adsdk::MediationSdk::Current()). It starts the SDK with
// the account key before the first frame, registers with the facade once the SDK has started,
// then runs a bottom-centre banner, an interstitial and a rewarded unit: loads each as soon as it
// is set up and again after each close or display failure, retries failed loads every 3 seconds
// of game time without limit, and keeps the stored no-ads flag, which stops banners and
// interstitials but not rewarded videos.
class AppLovinMediationManager : public IAds {
public:
    static engine::Ref<AppLovinMediationManager> Instance;

    // The key and the unit ids start as the build's configuration (AdsConfig).
    AppLovinMediationManager();

    void OnCreate() override;
    void OnStart() override;

    void InitAds() override;
    void ShowBanner() override;
    void HideBanner() override;
    void ShowInterstitial() override;
    void ShowRewarded(engine::ActionEvent rewardCallback) override;
    // Switches off at once and stores the flag; a showing banner goes at the end of the frame.
    void DisableAds() override;
    bool IsRewardedAvailable() override;
    // A banner is on its way: ads are on and the first banner has not loaded or failed yet (for
    // at most a few seconds of real time). The UI keeps the banner's strip free meanwhile, so
    // nothing moves when it appears.
    bool BannerOnItsWay() const;

    std::unique_ptr<engine::Component> Clone() const override;
    void CopyFieldsFrom(const engine::Component& original) override;

protected:
    std::string MediationSdkKey;
    std::string InterstitialAdUnitId;
    std::string RewardedAdUnitId;
    std::string BannerAdUnitId;

private:
    void LoadInterstitial();
    void LoadRewardedAd();
    void InitializeBannerAds();
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    engine::Sequence WaitEndOfFrame();

    void OnSdkInitialized(const adsdk::SdkConfiguration& configuration);
    void OnBannerAdLoadedEvent(const std::string& adUnitId, const adsdk::AdInfo& adInfo);
    void OnBannerAdLoadFailedEvent(const std::string& adUnitId, const adsdk::AdError& error);
    void OnInterstitialLoadedEvent(const std::string& adUnitId, const adsdk::AdInfo& adInfo);
    void OnInterstitialFailedEvent(const std::string& adUnitId, const adsdk::AdError& error);
    void InterstitialFailedToDisplayEvent(const std::string& adUnitId, const adsdk::AdError& error,
                                          const adsdk::AdInfo& adInfo);
    void OnInterstitialDismissedEvent(const std::string& adUnitId, const adsdk::AdInfo& adInfo);
    void OnRewardedAdLoadedEvent(const std::string& adUnitId, const adsdk::AdInfo& adInfo);
    void OnRewardedAdFailedEvent(const std::string& adUnitId, const adsdk::AdError& error);
    void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, const adsdk::AdError& error,
                                          const adsdk::AdInfo& adInfo);
    void OnRewardedAdDisplayedEvent(const std::string& adUnitId, const adsdk::AdInfo& adInfo);
    void OnRewardedAdClickedEvent(const std::string& adUnitId, const adsdk::AdInfo& adInfo);
    void OnRewardedAdDismissedEvent(const std::string& adUnitId, const adsdk::AdInfo& adInfo);
    void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const adsdk::AdReward& reward,
                                         const adsdk::AdInfo& adInfo);

    void Print(const std::string& line) const;

    bool isBannerShowing = false;
    bool adsDisabled = false;
    bool bannerPending = false;
    double bannerAskedAt = 0;  // real seconds
    bool useLogging = false;
    std::string noAdsPrefKey = "ApplovinNoAds";
    engine::ActionEvent currentRewardCallback;
};

}  // namespace game
