/*
 * Passes the game's ad requests on to the registered backend and paces interstitials. A backend
 * registers through InitAds; until then show requests return without effect, while DisableAds
 * waits for the registration. A paced interstitial closes a gate that a delayed call on the facade
 * instance opens again, and a rewarded video requested with a callback restarts that wait.
 * Completions come back through events of the backend, which lead to RewardedAdCompleted and
 * InvokeCallbacks.
 */
#include "game/ads/AdsManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace game {

engine::Ref<AdsManager> AdsManager::Instance;
engine::ActionEvent AdsManager::OnRewardedVideoShown;
engine::ActionEvent AdsManager::OnRewardedVideoShown_Lock;
engine::ActionEvent AdsManager::OnAdsInitEvent;
engine::ActionEvent AdsManager::OnAdsNotInitEvent;
engine::Ref<IAds> AdsManager::adsScript;
// Kept apart from adsScript: a new facade clears this flag while the reference may still point at
// the earlier backend, so requests check both.
bool AdsManager::isInit = false;
// Open from the start, so the first paced interstitial needs no wait.
bool AdsManager::canShowInterstitial = true;
double AdsManager::interstitialReopensAt = 0;

namespace {

// ShowInterstitial and RestartInterstitialTimer schedule under this one name, so that a restart
// can cancel a call scheduled by either.
constexpr const char* kReopenCall = "UpdateInterstitialAvailable";

// The receiver of the class-wide subscribers: it lives as long as the program, like the lists
// they sit in, and gives them an identity so that unsubscribing finds them.
engine::Trackable& ClassWide() {
    static engine::Trackable receiver;
    return receiver;
}

// Unsubscribe is handed a newly built action, so its name must be the same as the one given to
// Subscribe.
engine::Action ClassWideAction(const char* name, void (*operation)()) {
    return engine::Action(&ClassWide(), name, [operation](engine::Trackable*) { operation(); });
}

void Print(const std::string& line) {
    // Logging is a setting of the instance, so nothing is logged while no facade exists.
    const AdsManager* facade = AdsManager::Instance.Get();
    if (facade && facade->useLogging) {
        engine::Log::Info(line);
    }
}

}  // namespace

void AdsManager::OnCreate() {
    if (dntDestroyOnLoad) {
        engine::Engine::Get().DontDestroyOnLoad(object());
        // A persistent facade that finds another one in the slot removes itself and returns before
        // touching the shared state, so the first one keeps its registration. Without
        // dntDestroyOnLoad the newcomer takes the slot.
        const AdsManager* other = Instance.Get();
        if (other && other != this) {
            engine::Engine::Get().Destroy(object());
            return;
        }
    }
    Instance = this;
    // Requests are dropped again from here until a backend calls InitAds, so registration has to
    // come after the facade's creation.
    isInit = false;
}

// --- registration -----------------------------------------------------------------------------

void AdsManager::InitAds(IAds& newAdsScript) {
    adsScript = &newAdsScript;
    // One handler shared by every registration: a backend that registers twice holds it twice.
    newAdsScript.OnRewardedAdComplete.Subscribe(
        ClassWideAction("AdsManager.RewardedAdCompleted", &AdsManager::RewardedAdCompleted));
    // Set before the event is raised, so that subscribers can already make requests, and a waiting
    // DelayedDisableAds finds the backend.
    isInit = true;
    OnAdsInitEvent.Raise();
    Print("AdsManager initialized!");
}

void AdsManager::RewardedAdCompleted() {
    // The lock subscribers run first, then the one-time reward list is emptied. A close without a
    // payout empties it as well, so its subscribers do not carry over to a later video.
    OnRewardedVideoShown_Lock.Raise();
    OnRewardedVideoShown.Clear();
}

// --- interstitials ----------------------------------------------------------------------------

void AdsManager::ShowInterstitial(bool instantShow, std::optional<engine::Action> callback) {
    // A backend destroyed since it registered counts as none.
    IAds* backend = adsScript.Get();
    if (!isInit || !backend) {
        return;
    }
    // An instant request skips this check and also leaves the gate as it is. A paced request
    // stopped here loses its callback too, since nothing has been queued yet.
    if (!instantShow && !canShowInterstitial) {
        return;
    }
    Print(instantShow ? "AdsManager ShowInterstitial! Instant!" : "AdsManager ShowInterstitial!");
    AdsManager* facade = Instance.Get();
    if (callback && facade) {
        // Queued and subscribed before the backend is called, so a played event raised during that
        // call is not missed. If nothing is shown, the callback stays queued for a later
        // interstitial.
        facade->_interstitialShownCallbacks.push_back(*callback);
        backend->OnInterstitialPlayed.Subscribe(
            ClassWideAction("AdsManager.InvokeCallbacks", &AdsManager::InvokeCallbacks));
    }
    backend->ShowInterstitial();
    if (!instantShow) {
        // Closed even when the backend had nothing to show: the interval counts from the request.
        canShowInterstitial = false;
        // Looked up again because the backend call may have changed which facade exists. With an
        // interval of 60, a request at game time 100 sets the reopening to 160; another paced
        // request at 130 is dropped.
        if (AdsManager* owner = Instance.Get()) {
            interstitialReopensAt = engine::Engine::Get().time().time + owner->timeBetweenIntBanner;
            owner->Invoke(kReopenCall, owner->timeBetweenIntBanner,
                          [owner] { owner->UpdateInterstitialAvailable(); });
        }
    }
}

void AdsManager::UpdateInterstitialAvailable() {
    canShowInterstitial = true;
    if (useLogging) {
        engine::Log::Info("AdsManager Can Show Interstitial!");
    }
}

void AdsManager::RestartInterstitialTimer() {
    AdsManager* facade = Instance.Get();
    if (facade) {
        // Without this the older call would open the gate too early: closed at 100 for 60 seconds
        // and restarted at 130, it must open at 190, not at 160.
        facade->CancelInvoke(kReopenCall);
    }
    canShowInterstitial = false;
    // Without a facade nothing re-opens the gate until the next restart, as when the facade that
    // held the re-open is destroyed.
    if (facade) {
        interstitialReopensAt = engine::Engine::Get().time().time + facade->timeBetweenIntBanner;
        facade->Invoke(kReopenCall, facade->timeBetweenIntBanner,
                       [facade] { facade->UpdateInterstitialAvailable(); });
    }
    Print("AdsManager Restart Interstitial Timer!");
}

void AdsManager::InvokeCallbacks() {
    // Unsubscribed before the callbacks run, so that a subscription made by one of them is kept.
    if (IAds* backend = adsScript.Get()) {
        backend->OnInterstitialPlayed.Unsubscribe(
            ClassWideAction("AdsManager.InvokeCallbacks", &AdsManager::InvokeCallbacks));
    }
    AdsManager* facade = Instance.Get();
    if (!facade) {
        return;
    }
    // Taken out before running, so a callback that queues another leaves it (and its
    // subscription) for the next played interstitial.
    std::vector<engine::Action> queued;
    queued.swap(facade->_interstitialShownCallbacks);
    for (const engine::Action& callback : queued) {
        callback();
    }
}

bool AdsManager::CanShowInterstitial() {
    return canShowInterstitial;
}

float AdsManager::SecondsUntilInterstitial() {
    if (canShowInterstitial || !engine::Engine::Exists()) {
        return 0;
    }
    // Can reach zero shortly before the delayed call has run, hence the clamp. To decide whether a
    // paced request will pass, ask CanShowInterstitial, which reads the gate itself.
    const double left = interstitialReopensAt - engine::Engine::Get().time().time;
    return left > 0 ? static_cast<float>(left) : 0;
}

// --- rewarded ---------------------------------------------------------------------------------

void AdsManager::ShowRewarded() {
    IAds* backend = adsScript.Get();
    if (!isInit || !backend) {
        return;
    }
    Print("AdsManager ShowRewarded!");
    // A copy: subscribers added after this call do not run for this video.
    backend->ShowRewarded(OnRewardedVideoShown);
}

void AdsManager::ShowRewarded(std::optional<engine::Action> _onRewardedVideoShown) {
    const AdsManager* facade = Instance.Get();
    // This early run comes before the backend check, so it happens even when no backend is
    // registered.
    if (_onRewardedVideoShown && facade && facade->autoUseRewardEvents) {
        (*_onRewardedVideoShown)();
    }
    IAds* backend = adsScript.Get();
    if (!isInit || !backend) {
        return;
    }
    Print("AdsManager ShowRewarded!");
    // Holds just this caller's callback; the subscribers of OnRewardedVideoShown are not passed
    // along by this overload.
    engine::ActionEvent rewardCallback;
    if (_onRewardedVideoShown) {
        rewardCallback.Subscribe(*_onRewardedVideoShown);
    }
    backend->ShowRewarded(rewardCallback);
    // Keeps a paced interstitial from following right after the video. The wait counts from the
    // request, whether or not the backend had a video to show.
    RestartInterstitialTimer();
}

bool AdsManager::IsRewardedAvailable() {
    IAds* backend = adsScript.Get();
    if (!isInit || !backend) {
        return false;
    }
    const bool available = backend->IsRewardedAvailable();
    Print(std::string("AdsManager IsRewardedAvailable: ") + (available ? "True" : "False"));
    return available;
}

// --- banner and switching off -----------------------------------------------------------------

void AdsManager::ShowBanner() {
    IAds* backend = adsScript.Get();
    if (isInit && backend) {
        Print("AdsManager ShowBanner!");
        backend->ShowBanner();
    }
}

void AdsManager::HideBanner() {
    IAds* backend = adsScript.Get();
    if (isInit && backend) {
        Print("AdsManager HideBanner!");
        backend->HideBanner();
    }
}

void AdsManager::DisableAds() {
    Print("AdsManager DisableAds!");
    // Before registration the request is kept as a subscription, which InitAds runs when it raises
    // OnAdsInitEvent.
    if (isInit) {
        DelayedDisableAds();
    } else {
        OnAdsInitEvent.Subscribe(
            ClassWideAction("AdsManager.DelayedDisableAds", &AdsManager::DelayedDisableAds));
    }
}

void AdsManager::DelayedDisableAds() {
    Print("AdsManager Delayed DisableAds!");
    // Removed so that a later registration does not switch ads off a second time on behalf of the
    // same request.
    OnAdsInitEvent.Unsubscribe(
        ClassWideAction("AdsManager.DelayedDisableAds", &AdsManager::DelayedDisableAds));
    if (IAds* backend = adsScript.Get()) {
        backend->DisableAds();
    }
}

void AdsManager::SetKeys(const std::string& bannerID, const std::string& interstitialID,
                         const std::string& rewardedID, const std::string& sdkKey) {
    // AppLovinMediationManager copies the unit ids when it sets up its units, so ids set after
    // that do not reach it.
    this->bannerID = bannerID;
    this->interstitialID = interstitialID;
    this->rewardedID = rewardedID;
    this->sdkKey = sdkKey;
}

void AdsManager::ResetForTests() {
    // Clears the references without destroying the objects; a facade's own callback queue stays
    // with that facade.
    Instance.Reset();
    adsScript.Reset();
    OnRewardedVideoShown.Clear();
    OnRewardedVideoShown_Lock.Clear();
    OnAdsInitEvent.Clear();
    OnAdsNotInitEvent.Clear();
    isInit = false;
    canShowInterstitial = true;
    interstitialReopensAt = 0;
}

}  // namespace game
