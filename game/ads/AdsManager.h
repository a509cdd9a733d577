#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/ads/IAds.h"

namespace game {

// The ads facade: the one place the game asks for banners, interstitials and rewarded videos.
// Nearly everything is class-wide and outlives every facade instance (and every scene), so callers
// need no reference and may call before a facade exists; requests are dropped until a backend
// registers. The instance carries the editor settings, the pacing gate's timer and the
// after-interstitial queue.
class AdsManager : public engine::ComponentOf<AdsManager> {
public:
    // --- class-wide -----------------------------------------------------------------------
    // The facade that last took the slot at its creation.
    static engine::Ref<AdsManager> Instance;
    // Run at the payout of the next rewarded video requested without a callback; emptied at
    // every rewarded completion, so subscribe before each request.
    static engine::ActionEvent OnRewardedVideoShown;
    // Raised at every rewarded completion, payout or close.
    static engine::ActionEvent OnRewardedVideoShown_Lock;
    // Raised at every registration of a backend; never emptied by the facade.
    static engine::ActionEvent OnAdsInitEvent;
    // Declared beside the others; nothing raises it.
    static engine::ActionEvent OnAdsNotInitEvent;

    // Main Settings
    bool useLogging = false;
    bool dntDestroyOnLoad = false;
    bool isTesting = false;
    bool autoUseRewardEvents = false;
    // Keys Settings
    bool useNormalBanner = true;
    bool useInterstitialBanner = true;
    bool useRewardBasedVideo = false;
    float timeBetweenIntBanner = 60;  // seconds of game time between paced interstitials
    // Banner Keys
    std::string bannerID;
    std::string interstitialID;
    std::string rewardedID;
    std::string sdkKey;

    void OnCreate() override;

    // A backend registers itself once its ad service has started.
    static void InitAds(IAds& newAdsScript);
    // A paced request (instantShow false) passes only while the pacing gate is open and closes it
    // for timeBetweenIntBanner seconds; an instant one passes whenever a backend is registered.
    static void ShowInterstitial(bool instantShow,
                                 std::optional<engine::Action> callback = std::nullopt);
    // Hands the backend a copy of OnRewardedVideoShown as it stands now.
    static void ShowRewarded();
    static void ShowRewarded(std::optional<engine::Action> _onRewardedVideoShown);
    static bool IsRewardedAvailable();
    static void ShowBanner();
    static void HideBanner();
    // Before registration this waits for the next one.
    static void DisableAds();
    static void RestartInterstitialTimer();
    static bool CanShowInterstitial();
    // Game seconds until a paced interstitial may show again; 0 while one may.
    static float SecondsUntilInterstitial();

    void SetKeys(const std::string& bannerID, const std::string& interstitialID,
                 const std::string& rewardedID, const std::string& sdkKey);

    // The class-wide operations as operations of a facade, for the schema (buttons, scene
    // bindings, the console); each forwards to the class-wide one.
    void CallShowInterstitial(bool instantShow) { ShowInterstitial(instantShow); }
    void CallShowRewarded() { ShowRewarded(); }
    bool CallIsRewardedAvailable() { return IsRewardedAvailable(); }
    void CallShowBanner() { ShowBanner(); }
    void CallHideBanner() { HideBanner(); }
    void CallDisableAds() { DisableAds(); }
    void CallRestartInterstitialTimer() { RestartInterstitialTimer(); }
    bool CallCanShowInterstitial() { return CanShowInterstitial(); }

    // Tests only: the class-wide state as at program start. Tests that use the facade call it
    // before and after, since the state outlives their engine.
    static void ResetForTests();

private:
    static void InvokeCallbacks();
    static void DelayedDisableAds();
    static void RewardedAdCompleted();
    void UpdateInterstitialAvailable();

    static engine::Ref<IAds> adsScript;
    static bool isInit;
    static bool canShowInterstitial;
    static double interstitialReopensAt;  // game time the pacing gate opens again

    std::vector<engine::Action> _interstitialShownCallbacks;
};

}  // namespace game
