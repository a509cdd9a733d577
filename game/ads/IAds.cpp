/*
 * Gives ad backends two shared raises: interstitials are announced unconditionally, rewarded
 * completions only when the list has an entry.
 */
#include "game/ads/IAds.h"

namespace game {

IAds::IAds() {
    OnInterstitialPlayed.event_.Subscribe(engine::Action{});
}

void IAds::OnInterstitialPlayedInvoke() {
    OnInterstitialPlayed.event_.Raise();
}

bool IAds::OnRewardedAdCompleteIsNull() const {
    return OnRewardedAdComplete.Empty();
}

void IAds::RewardedAdCompleteEvent() {
    if (!OnRewardedAdCompleteIsNull()) {
        OnRewardedAdComplete.Raise();
    }
}

}  // namespace game
