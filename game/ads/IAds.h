#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/ads/OwnedEvent.h"

namespace game {

// The base of every ad backend. A backend starts its ad service by itself and registers with the
// facade (AdsManager::InitAds) once the service has started; the facade never calls InitAds.
class IAds : public engine::Component {
public:
    IAds();

    // Raised by the backend when an interstitial has been played. Starts with one empty entry, so
    // raising it never meets an empty list.
    OwnedEvent<IAds> OnInterstitialPlayed;
    // Raised by the backend at every rewarded completion: once at the payout, once at the close.
    engine::ActionEvent OnRewardedAdComplete;

    virtual void InitAds() = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    // Shows an interstitial if one is ready and ads are not switched off.
    virtual void ShowInterstitial() = 0;
    // Shows a rewarded video if one is ready and runs rewardCallback (a copy of the list it was
    // handed; empty for none) when it pays out.
    virtual void ShowRewarded(engine::ActionEvent rewardCallback) = 0;
    // Switches banners and interstitials off for good.
    virtual void DisableAds() = 0;
    virtual bool IsRewardedAvailable() = 0;

protected:
    void OnInterstitialPlayedInvoke();
    bool OnRewardedAdCompleteIsNull() const;
    void RewardedAdCompleteEvent();
};

}  // namespace game
