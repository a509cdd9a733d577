#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/ads/AdsManager.h"
#include "game/ads/IAds.h"

namespace testing_support {

// A backend that registers when told and plays out ads as the test says, recording each call it
// gets in the log (so tests see it between the facade's own lines).
class FakeAds : public game::IAds {
public:
    bool rewardedReady = true;
    int interstitialRequests = 0;
    int rewardedShows = 0;

    void InitAds() override { game::AdsManager::InitAds(*this); }
    void ShowBanner() override { engine::Log::Info("backend ShowBanner"); }
    void HideBanner() override { engine::Log::Info("backend HideBanner"); }
    void ShowInterstitial() override { ++interstitialRequests; }
    void ShowRewarded(engine::ActionEvent rewardCallback) override {
        if (rewardedReady) {
            ++rewardedShows;
            current = rewardCallback;
        }
    }
    void DisableAds() override { engine::Log::Info("backend DisableAds"); }
    bool IsRewardedAvailable() override { return rewardedReady; }

    // The shown video pays out, then (if asked) is closed, as a backend reports them.
    void PayOut() {
        current.Raise();
        current.Clear();
        RewardedAdCompleteEvent();
    }
    void Close() {
        current.Clear();
        RewardedAdCompleteEvent();
    }
    void InterstitialPlayed() { OnInterstitialPlayedInvoke(); }

    std::unique_ptr<engine::Component> Clone() const override {
        return std::make_unique<FakeAds>(*this);
    }
    void CopyFieldsFrom(const engine::Component& original) override {
        *this = static_cast<const FakeAds&>(original);
    }

    engine::ActionEvent current;
};

}  // namespace testing_support
