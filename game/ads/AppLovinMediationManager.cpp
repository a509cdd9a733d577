/*
 * Drives the banner, interstitial and rewarded units of the mediation SDK on behalf of AdsManager.
 * OnStart starts the SDK, whose initialized event leads to InitAds; that registers with the facade
 * and sets up the units its settings enable. From then on SDK events drive the work: a loaded
 * banner is shown, and a closed or failed full-screen ad leads to the next load. The callback of a
 * rewarded video is held from the request until the reward or the close. The no-ads flag is
 * checked when a banner or an interstitial is about to show, not when units are set up or loaded.
 */
#include "game/ads/AppLovinMediationManager.h"

#include <fmt/format.h>

#include "adsdk/MediationSdk.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/data/SettingsStore.h"
#include "game/ads/AdsConfig.h"
#include "game/ads/AdsManager.h"

namespace game {

// The most recently created backend holds this slot, and the SDK's initialized event is passed to
// it.
engine::Ref<AppLovinMediationManager> AppLovinMediationManager::Instance;

namespace {

constexpr double kLoadRetrySeconds = 3;
// Longer than a banner load takes on a fair connection; past it the strip is given back.
constexpr double kBannerWaitSeconds = 5;

// Can be null and is looked up at each use, so every caller checks it before making a call.
adsdk::MediationSdk* Sdk() {
    return adsdk::MediationSdk::Current();
}

// The argument types are deduced from the member function, so a handler whose signature does not
// fit the event fails to compile.
template <class... Args>
engine::Callback<Args...> Handler(AppLovinMediationManager* self,
                                  void (AppLovinMediationManager::*handler)(Args...)) {
    return engine::Callback<Args...>::Of(self, handler);
}

}  // namespace

AppLovinMediationManager::AppLovinMediationManager() {
    // The first call may read the config file. The SDK is started with this key, while the unit
    // ids are replaced by the facade's as each unit is set up.
    const AdsConfig& config = AdsConfig::Current();
    MediationSdkKey = config.sdkKey;
    InterstitialAdUnitId = config.interstitialID;
    RewardedAdUnitId = config.rewardedID;
    BannerAdUnitId = config.bannerID;
}

std::unique_ptr<engine::Component> AppLovinMediationManager::Clone() const {
    return std::make_unique<AppLovinMediationManager>(*this);
}

// The argument must be an AppLovinMediationManager: the static_cast does not check the type.
void AppLovinMediationManager::CopyFieldsFrom(const engine::Component& original) {
    *this = static_cast<const AppLovinMediationManager&>(original);
}

void AppLovinMediationManager::Print(const std::string& line) const {
    if (useLogging) {
        engine::Log::Info(line);
    }
}

// --- start-up ---------------------------------------------------------------------------------

void AppLovinMediationManager::OnCreate() {
    Instance = this;
}

void AppLovinMediationManager::OnStart() {
    adsdk::MediationSdk* sdk = Sdk();
    // Returning here leaves bannerPending false, so no strip is kept free for a banner that cannot
    // come.
    if (!sdk) {
        engine::Log::Warning(fmt::format("AppLovinMediationManager on {}: no ad SDK; ads stay off",
                                         object().Path()));
        return;
    }
    // Set before the SDK answers, so the strip is reserved from the start. The facade's banner
    // setting is not considered until InitAds.
    bannerPending = !engine::Engine::Get().settings().HasKey(noAdsPrefKey);
    // Unscaled time, so pausing or slowing the game does not lengthen the wait.
    bannerAskedAt = engine::Engine::Get().time().unscaledTime;
    // Subscribed before InitializeSdk, so the event is not missed even if it is raised during that
    // call. The key also has to be in place by then.
    sdk->OnSdkInitializedEvent.Subscribe(
        Handler(this, &AppLovinMediationManager::OnSdkInitialized));
    sdk->SetSdkKey(MediationSdkKey);
    sdk->InitializeSdk();
}

void AppLovinMediationManager::OnSdkInitialized(const adsdk::SdkConfiguration&) {
    // Goes through the slot instead of this object, so the backend that registers is the current
    // one.
    if (AppLovinMediationManager* backend = Instance.Get()) {
        backend->InitAds();
    }
}

void AppLovinMediationManager::InitAds() {
    // Only the presence of the key counts: a stored 0 still means no ads.
    adsDisabled = engine::Engine::Get().settings().HasKey(noAdsPrefKey);
    const AdsManager* facade = AdsManager::Instance.Get();
    // This can only withdraw the reservation made in OnStart: a stored no-ads flag, a missing
    // facade or a disabled banner ends it.
    bannerPending = bannerPending && !adsDisabled && facade && facade->useNormalBanner;
    if (!facade) {
        engine::Log::Warning(fmt::format(
            "AppLovinMediationManager on {}: no AdsManager to register with; ads stay off",
            object().Path()));
        return;
    }
    // Copied before registering, so the lines printed from here on already follow the facade's
    // setting.
    useLogging = facade->useLogging;
    MediationSdkKey = facade->sdkKey;
    // The facade may run a deferred DisableAds here, before any unit is set up.
    AdsManager::InitAds(*this);
    Print("MAX SDK Initialized");
    // Registering raises OnAdsInitEvent, and its subscribers may have removed or replaced the
    // facade, so it is looked up again.
    facade = AdsManager::Instance.Get();
    if (!facade) {
        return;
    }
    // The stored no-ads flag does not skip any of these steps; registration and the rewarded unit
    // are needed even when the other ads are off.
    if (facade->useNormalBanner) {
        InitializeBannerAds();
    }
    if (facade->useInterstitialBanner) {
        InitializeInterstitialAds();
    }
    if (facade->useRewardBasedVideo) {
        InitializeRewardedAds();
    }
}

void AppLovinMediationManager::InitializeBannerAds() {
    adsdk::MediationSdk* sdk = Sdk();
    if (!sdk) {
        return;
    }
    // Needs a living facade, which InitAds has checked before calling.
    BannerAdUnitId = AdsManager::Instance->bannerID;
    // The SDK loads the banner it creates; no load is asked for.
    sdk->CreateBanner(BannerAdUnitId, adsdk::BannerPosition::BottomCenter);
    // An alpha of 0 leaves the area behind the banner see-through.
    sdk->SetBannerBackgroundColor(BannerAdUnitId, glm::vec4(0, 0, 0, 0));
    // The loaded handler is what puts the banner on screen, so no separate ShowBanner call is
    // needed after the set-up.
    sdk->OnBannerAdLoadedEvent.Subscribe(
        Handler(this, &AppLovinMediationManager::OnBannerAdLoadedEvent));
    sdk->OnBannerAdLoadFailedEvent.Subscribe(
        Handler(this, &AppLovinMediationManager::OnBannerAdLoadFailedEvent));
}

void AppLovinMediationManager::InitializeInterstitialAds() {
    adsdk::MediationSdk* sdk = Sdk();
    if (!sdk) {
        return;
    }
    InterstitialAdUnitId = AdsManager::Instance->interstitialID;
    // All handlers are in place before the first load is asked for, so its result cannot slip past
    // them. After that, the failure and hidden handlers keep the loads going.
    sdk->OnInterstitialLoadedEvent.Subscribe(
        Handler(this, &AppLovinMediationManager::OnInterstitialLoadedEvent));
    sdk->OnInterstitialLoadFailedEvent.Subscribe(
        Handler(this, &AppLovinMediationManager::OnInterstitialFailedEvent));
    sdk->OnInterstitialAdFailedToDisplayEvent.Subscribe(
        Handler(this, &AppLovinMediationManager::InterstitialFailedToDisplayEvent));
    sdk->OnInterstitialHiddenEvent.Subscribe(
        Handler(this, &AppLovinMediationManager::OnInterstitialDismissedEvent));
    LoadInterstitial();
}

void AppLovinMediationManager::InitializeRewardedAds() {
    adsdk::MediationSdk* sdk = Sdk();
    if (!sdk) {
        return;
    }
    RewardedAdUnitId = AdsManager::Instance->rewardedID;
    // The same order as for interstitials: subscribe first, then load. The close and the reward
    // have separate handlers because a video can be closed without paying.
    sdk->OnRewardedAdLoadedEvent.Subscribe(
        Handler(this, &AppLovinMediationManager::OnRewardedAdLoadedEvent));
    sdk->OnRewardedAdLoadFailedEvent.Subscribe(
        Handler(this, &AppLovinMediationManager::OnRewardedAdFailedEvent));
    sdk->OnRewardedAdFailedToDisplayEvent.Subscribe(
        Handler(this, &AppLovinMediationManager::OnRewardedAdFailedToDisplayEvent));
    sdk->OnRewardedAdDisplayedEvent.Subscribe(
        Handler(this, &AppLovinMediationManager::OnRewardedAdDisplayedEvent));
    sdk->OnRewardedAdClickedEvent.Subscribe(
        Handler(this, &AppLovinMediationManager::OnRewardedAdClickedEvent));
    sdk->OnRewardedAdHiddenEvent.Subscribe(
        Handler(this, &AppLovinMediationManager::OnRewardedAdDismissedEvent));
    sdk->OnRewardedAdReceivedRewardEvent.Subscribe(
        Handler(this, &AppLovinMediationManager::OnRewardedAdReceivedRewardEvent));
    LoadRewardedAd();
}

void AppLovinMediationManager::LoadInterstitial() {
    // The SDK is looked up again here because a retry runs seconds after it was scheduled, when
    // the SDK may be gone.
    if (adsdk::MediationSdk* sdk = Sdk()) {
        sdk->LoadInterstitial(InterstitialAdUnitId);
    }
}

void AppLovinMediationManager::LoadRewardedAd() {
    if (adsdk::MediationSdk* sdk = Sdk()) {
        sdk->LoadRewardedAd(RewardedAdUnitId);
    }
}

// --- showing ----------------------------------------------------------------------------------

void AppLovinMediationManager::ShowBanner() {
    adsdk::MediationSdk* sdk = Sdk();
    // A banner that loads again while it is showing calls this again; isBannerShowing turns that
    // into a no-op.
    if (sdk && !isBannerShowing && !adsDisabled) {
        sdk->ShowBanner(BannerAdUnitId);
        isBannerShowing = true;
    }
}

void AppLovinMediationManager::HideBanner() {
    adsdk::MediationSdk* sdk = Sdk();
    // The no-ads flag must not be checked here: WaitEndOfFrame sets it first and then relies on
    // this call to take the banner down.
    if (sdk && isBannerShowing) {
        sdk->HideBanner(BannerAdUnitId);
        isBannerShowing = false;
    }
}

void AppLovinMediationManager::ShowInterstitial() {
    adsdk::MediationSdk* sdk = Sdk();
    // A request made before an ad is ready is dropped, not kept for when the load finishes.
    if (sdk && sdk->IsInterstitialReady(InterstitialAdUnitId) && !adsDisabled) {
        sdk->ShowInterstitial(InterstitialAdUnitId);
    }
}

void AppLovinMediationManager::ShowRewarded(engine::ActionEvent rewardCallback) {
    // Rewarded videos are what the player asks for: the no-ads flag does not stop them.
    adsdk::MediationSdk* sdk = Sdk();
    if (sdk && sdk->IsRewardedAdReady(RewardedAdUnitId)) {
        // Stored before showing, so that a reward raised during the call finds it. It replaces
        // whatever an earlier request left behind; a request that finds no video ready leaves the
        // stored callback alone.
        currentRewardCallback = rewardCallback;
        sdk->ShowRewardedAd(RewardedAdUnitId);
    }
}

bool AppLovinMediationManager::BannerOnItsWay() const {
    // For a banner asked for at real second 2, this holds until just before second 7. A load that
    // succeeds or fails at 3.5 clears bannerPending and ends it there.
    return bannerPending && !adsDisabled &&
           engine::Engine::Get().time().unscaledTime - bannerAskedAt < kBannerWaitSeconds;
}

bool AppLovinMediationManager::IsRewardedAvailable() {
    adsdk::MediationSdk* sdk = Sdk();
    return sdk && sdk->IsRewardedAdReady(RewardedAdUnitId);
}

void AppLovinMediationManager::DisableAds() {
    // Runs as a sequence because hiding the banner has to wait for the end of the frame.
    StartSequence("WaitEndOfFrame", WaitEndOfFrame());
}

engine::Sequence AppLovinMediationManager::WaitEndOfFrame() {
    Print("AppLovin RemoveAds!");
    // The flag is set and stored ahead of the wait, so banner and interstitial requests made later
    // in the same frame are already refused. InitAds looks only for the key, so the stored 1 is
    // just a marker.
    adsDisabled = true;
    engine::Engine::Get().settings().SetInt(noAdsPrefKey, 1);
    co_await engine::EndOfFrame{};
    HideBanner();
}

// --- notifications ----------------------------------------------------------------------------

void AppLovinMediationManager::OnBannerAdLoadedEvent(const std::string& adUnitId,
                                                     const adsdk::AdInfo&) {
    Print("Banner ad loaded! " + adUnitId);
    // The wait is over even if ShowBanner then refuses because ads are off; the strip is not held
    // for a banner that will not show.
    bannerPending = false;
    ShowBanner();
}

void AppLovinMediationManager::OnBannerAdLoadFailedEvent(const std::string& adUnitId,
                                                         const adsdk::AdError& error) {
    Print("Banner ad failed to load! " + adUnitId + "|" + error.CodeText());
    // Ends the reservation at once instead of letting the time limit run out. A banner already on
    // screen is taken down too, and a later loaded event can show it again.
    bannerPending = false;
    HideBanner();
}

void AppLovinMediationManager::OnInterstitialLoadedEvent(const std::string&, const adsdk::AdInfo&) {
    Print("Interstitial loaded");
}

void AppLovinMediationManager::OnInterstitialFailedEvent(const std::string&,
                                                         const adsdk::AdError& error) {
    Print("Interstitial failed to load with error code: " + error.CodeText());
    // Every failure schedules the next attempt, at the same delay, without limit.
    Invoke("LoadInterstitial", kLoadRetrySeconds, [this] { LoadInterstitial(); });
}

void AppLovinMediationManager::InterstitialFailedToDisplayEvent(const std::string&,
                                                                const adsdk::AdError& error,
                                                                const adsdk::AdInfo&) {
    // Unlike a failed load, a failed display asks for the next ad at once, without the retry
    // delay.
    Print("Interstitial failed to display with error code: " + error.CodeText());
    LoadInterstitial();
}

void AppLovinMediationManager::OnInterstitialDismissedEvent(const std::string&,
                                                            const adsdk::AdInfo&) {
    // The ad just shown is used up, so the next load starts at the close and not at the next
    // request.
    Print("Interstitial dismissed");
    LoadInterstitial();
}

void AppLovinMediationManager::OnRewardedAdLoadedEvent(const std::string&, const adsdk::AdInfo&) {
    Print("Rewarded ad loaded");
}

void AppLovinMediationManager::OnRewardedAdFailedEvent(const std::string&,
                                                       const adsdk::AdError& error) {
    // Retries under its own name, separate from the interstitial's. A failure at game time 40
    // leads to the next attempt at 43.
    Print("Rewarded ad failed to load with error code: " + error.CodeText());
    Invoke("LoadRewardedAd", kLoadRetrySeconds, [this] { LoadRewardedAd(); });
}

void AppLovinMediationManager::OnRewardedAdFailedToDisplayEvent(const std::string&,
                                                                const adsdk::AdError& error,
                                                                const adsdk::AdInfo&) {
    // Pays nothing and completes nothing; the kept callback waits for the next video.
    Print("Rewarded ad failed to display with error code: " + error.CodeText());
    LoadRewardedAd();
}

void AppLovinMediationManager::OnRewardedAdDisplayedEvent(const std::string&,
                                                          const adsdk::AdInfo&) {
    // Logged only: the payout depends on the reward event, not on the video being displayed or
    // clicked.
    Print("Rewarded ad displayed");
}

void AppLovinMediationManager::OnRewardedAdClickedEvent(const std::string&, const adsdk::AdInfo&) {
    Print("Rewarded ad clicked");
}

void AppLovinMediationManager::OnRewardedAdDismissedEvent(const std::string&,
                                                          const adsdk::AdInfo&) {
    Print("Rewarded ad dismissed");
    // The next load is requested before completion is reported, so it is already under way when
    // listeners react.
    LoadRewardedAd();
    // A reward that comes after the close finds nothing to pay.
    currentRewardCallback.Clear();
    // Reported for a close without a reward too, so those waiting for the video to end are
    // released; after a payout this is the second report for the same video.
    RewardedAdCompleteEvent();
}

void AppLovinMediationManager::OnRewardedAdReceivedRewardEvent(const std::string&,
                                                               const adsdk::AdReward&,
                                                               const adsdk::AdInfo&) {
    Print("Rewarded ad received reward");
    // Paid first, then cleared, so a repeated reward event for the same video finds an empty list.
    // Completion is reported last because the facade empties its own reward subscribers in
    // response.
    currentRewardCallback.Raise();
    currentRewardCallback.Clear();
    RewardedAdCompleteEvent();
}

}  // namespace game
