#pragma once

#include <string>

#include <glm/glm.hpp>

#include "adsdk/AdError.h"
#include "adsdk/AdInfo.h"
#include "adsdk/AdReward.h"
#include "adsdk/SdkConfiguration.h"
#include "engine/core/Event.h"

namespace adsdk {

enum class BannerPosition { TopCenter, BottomCenter };

// The ad mediation SDK as the game sees it: an account key, a start with an initialised
// notification, one banner unit and interstitial and rewarded units by ad unit id. Every
// notification arrives on the main thread between frames and names the ad unit it is about.
// Handlers are bound to their receiver, so one whose receiver is gone does nothing.
class MediationSdk {
public:
    using AdEvent = engine::Event<const std::string&, const AdInfo&>;
    using LoadFailedEvent = engine::Event<const std::string&, const AdError&>;
    using DisplayFailedEvent = engine::Event<const std::string&, const AdError&, const AdInfo&>;
    using RewardEvent = engine::Event<const std::string&, const AdReward&, const AdInfo&>;

    MediationSdk() = default;
    MediationSdk(const MediationSdk&) = delete;
    MediationSdk& operator=(const MediationSdk&) = delete;
    virtual ~MediationSdk();

    // The SDK the game's backend talks to (none: ads never start). The app or a test fixture
    // sets it; the SDK clears it when destroyed.
    static MediationSdk* Current();
    static void SetCurrent(MediationSdk* sdk);

    virtual void SetSdkKey(const std::string& sdkKey) = 0;
    // Starts the SDK; OnSdkInitializedEvent follows once it has started.
    virtual void InitializeSdk() = 0;

    // Created hidden; the SDK loads it by itself, again and again, and notifies each load.
    virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
    virtual void SetBannerBackgroundColor(const std::string& adUnitId, const glm::vec4& rgba) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;

    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
    virtual void ShowInterstitial(const std::string& adUnitId, const std::string& placement = "",
                                  const std::string& customData = "") = 0;

    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = "",
                                const std::string& customData = "") = 0;

    engine::Event<const SdkConfiguration&> OnSdkInitializedEvent;

    AdEvent OnBannerAdLoadedEvent;
    LoadFailedEvent OnBannerAdLoadFailedEvent;

    AdEvent OnInterstitialLoadedEvent;
    LoadFailedEvent OnInterstitialLoadFailedEvent;
    DisplayFailedEvent OnInterstitialAdFailedToDisplayEvent;
    AdEvent OnInterstitialHiddenEvent;

    AdEvent OnRewardedAdLoadedEvent;
    LoadFailedEvent OnRewardedAdLoadFailedEvent;
    DisplayFailedEvent OnRewardedAdFailedToDisplayEvent;
    AdEvent OnRewardedAdDisplayedEvent;
    AdEvent OnRewardedAdClickedEvent;
    AdEvent OnRewardedAdHiddenEvent;
    RewardEvent OnRewardedAdReceivedRewardEvent;
};

}  // namespace adsdk
