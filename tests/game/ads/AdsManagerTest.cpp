/*
 * Exercises the static ads facade against a fake backend that counts requests and plays back the
 * events of an ad network. Requests go through the current facade object and reach a backend after
 * its InitAds call has registered it. Paced interstitials pass a gate that closes on use and
 * reopens after 60 seconds of game time. Subscriber lists and the gate are static and outlive a
 * single scene object, so the fixture resets them around each test. Log lines serve as evidence of
 * which steps ran and in what order.
 */
#include "game/ads/AdsManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/ads/FakeAds.h"
#include "support/EngineFixture.h"

using engine::Action;
using engine::Log;
using game::AdsManager;
using testing_support::FakeAds;

namespace {

// A subscriber that writes its name into a shared list when run.
struct Recorder : engine::Trackable {
    // Keeps a pointer to the caller's list, which therefore has to outlive the recorder. The tests
    // declare the list first for this reason.
    Recorder(std::vector<std::string>& calls, std::string name)
        : calls(&calls), name(std::move(name)) {}
    void Run() { calls->push_back(name); }
    Action Callback() { return Action::Of(this, &Recorder::Run); }
    std::vector<std::string>* calls;
    std::string name;
};

class AdsManagerTest : public testing_support::EngineFixture {
protected:
    // Reset on both sides: state left by an earlier test in the same process must not leak in, and
    // nothing from this test may remain for the next.
    AdsManagerTest() { AdsManager::ResetForTests(); }
    ~AdsManagerTest() override { AdsManager::ResetForTests(); }

    // The flags are set before the object is activated, so they are already in place when the
    // facade starts. Calling this twice in one test is how the tests create a second facade.
    AdsManager& Facade(bool dntDestroyOnLoad = false) {
        engine::Object& o = Staged("Ads");
        AdsManager& facade = o.AddComponent<AdsManager>();
        facade.useLogging = true;
        facade.dntDestroyOnLoad = dntDestroyOnLoad;
        o.SetActive(true);
        return facade;
    }
    // Creates the backend without registering it; a test calls InitAds when it wants that to
    // happen.
    FakeAds& Backend() { return engine().CreateObject("Backend").AddComponent<FakeAds>(); }
    // The facade comes first so that InitAds has something to register with. The log is cleared
    // afterwards, which lets tests count lines from zero.
    FakeAds& Registered() {
        Facade();
        FakeAds& ads = Backend();
        ads.InitAds();
        Log::ClearCapture();
        return ads;
    }
    // Game time advances in frames of 0.5 s, exact in binary.
    void AdvanceTo(double seconds) {
        // The target is an absolute time and not a delay, so AdvanceTo(10) after AdvanceTo(10)
        // does nothing. With a time scale of 0 game time stands still and this loop would not end;
        // such tests use Frames instead.
        while (engine().time().time < seconds) {
            engine().Frame(0.5f);
        }
    }
};

TEST_F(AdsManagerTest, BeforeRegistrationRequestsAreDroppedSilentlyAndDisableAdsWaits) {
    Facade();
    std::vector<std::string> calls;
    Recorder x(calls, "X");
    AdsManager::ShowInterstitial(false);
    AdsManager::ShowInterstitial(true, x.Callback());
    AdsManager::ShowRewarded();
    AdsManager::ShowBanner();
    AdsManager::HideBanner();
    EXPECT_FALSE(AdsManager::IsRewardedAvailable());
    EXPECT_TRUE(Infos().empty());
    // The paced request above was dropped, and a dropped request must not close the gate.
    EXPECT_TRUE(AdsManager::CanShowInterstitial());

    // Unlike the show requests, these calls are remembered. Both are replayed at registration,
    // ahead of the "initialized!" line, and the waiting list is empty afterwards.
    AdsManager::DisableAds();
    AdsManager::DisableAds();
    EXPECT_EQ(Infos(),
              (std::vector<std::string>{"AdsManager DisableAds!", "AdsManager DisableAds!"}));

    Log::ClearCapture();
    FakeAds& ads = Backend();
    ads.InitAds();
    EXPECT_EQ(Infos(),
              (std::vector<std::string>{"AdsManager Delayed DisableAds!", "backend DisableAds",
                                        "AdsManager Delayed DisableAds!", "backend DisableAds",
                                        "AdsManager initialized!"}));
    EXPECT_TRUE(AdsManager::OnAdsInitEvent.Empty());
    EXPECT_EQ(ads.interstitialRequests, 0);
    ads.InterstitialPlayed();  // the callback given before registration was not kept
    EXPECT_TRUE(calls.empty());
}

TEST_F(AdsManagerTest, PacedRequestsAtZeroTenAndSixtyOneSeconds) {
    FakeAds& ads = Registered();
    struct Case {
        double at;
        bool passes;
    };
    // The request at 0 passes and closes the gate until 60, the one at 10 is refused, and the one
    // at 61 passes and closes it again. The gate is thus closed after each case, whether or not
    // the request went through.
    for (const Case& c : {Case{0, true}, Case{10, false}, Case{61, true}}) {
        AdvanceTo(c.at);
        const int before = ads.interstitialRequests;
        AdsManager::ShowInterstitial(false);
        EXPECT_EQ(ads.interstitialRequests - before, c.passes ? 1 : 0) << "at " << c.at;
        EXPECT_FALSE(AdsManager::CanShowInterstitial()) << "at " << c.at;
    }
    EXPECT_EQ(InfoCount("AdsManager ShowInterstitial!"), 2);
    // One reopening, at 60. The second would come at 121, after the test has ended.
    EXPECT_EQ(InfoCount("AdsManager Can Show Interstitial!"), 1);
}

TEST_F(AdsManagerTest, GateReopensAfterTheIntervalOfGameTimeOnly) {
    Registered();
    AdsManager::ShowInterstitial(false);
    // The last half-second frame before the 60 s mark.
    AdvanceTo(59.5);
    EXPECT_FALSE(AdsManager::CanShowInterstitial());
    engine().time().timeScale = 0;
    // 200 seconds of real time pass with game time stopped. The single frame afterwards takes game
    // time from 59.5 to 60, which opens the gate.
    Frames(400, 0.5f);
    EXPECT_FALSE(AdsManager::CanShowInterstitial());
    engine().time().timeScale = 1;
    Frames(1, 0.5f);
    EXPECT_TRUE(AdsManager::CanShowInterstitial());
}

TEST_F(AdsManagerTest, InstantRequestLeavesTheGateAndItsTimerAlone) {
    FakeAds& ads = Registered();
    AdsManager::ShowInterstitial(false);
    AdvanceTo(10);
    // Goes through although the gate is closed, and does not restart the wait: the gate opens at
    // 60 and not at 70.
    AdsManager::ShowInterstitial(true);
    EXPECT_EQ(ads.interstitialRequests, 2);
    EXPECT_EQ(InfoCount("AdsManager ShowInterstitial! Instant!"), 1);
    AdvanceTo(59.5);
    EXPECT_FALSE(AdsManager::CanShowInterstitial());
    AdvanceTo(60);
    EXPECT_TRUE(AdsManager::CanShowInterstitial());
    // An instant request through an open gate does not close it either.
    AdsManager::ShowInterstitial(true);
    EXPECT_TRUE(AdsManager::CanShowInterstitial());
}

TEST_F(AdsManagerTest, RestartReplacesThePendingReopen) {
    Registered();
    AdsManager::ShowInterstitial(false);
    AdvanceTo(30);
    // The wait starts again from 30, so the gate opens at 90. A single "Can Show" line shows that
    // the reopening planned for 60 was cancelled.
    AdsManager::RestartInterstitialTimer();
    EXPECT_EQ(InfoCount("AdsManager Restart Interstitial Timer!"), 1);
    AdvanceTo(89.5);
    EXPECT_FALSE(AdsManager::CanShowInterstitial());
    AdvanceTo(90);
    EXPECT_TRUE(AdsManager::CanShowInterstitial());
    EXPECT_EQ(InfoCount("AdsManager Can Show Interstitial!"), 1);
}

TEST_F(AdsManagerTest, RewardedPayoutRunsTheListAsItStoodAtTheRequest) {
    FakeAds& ads = Registered();
    std::vector<std::string> calls;
    Recorder a(calls, "A"), b(calls, "B"), c(calls, "C"), lock(calls, "Lock");
    AdsManager::OnRewardedVideoShown_Lock += lock.Callback();
    AdsManager::OnRewardedVideoShown += a.Callback();
    AdsManager::OnRewardedVideoShown += b.Callback();
    AdsManager::ShowRewarded();
    AdsManager::OnRewardedVideoShown += c.Callback();  // after the request: not for this video
    AdsManager::OnRewardedVideoShown -= b.Callback();  // removed after it: still paid
    ads.PayOut();
    // The payout runs the list as copied at the request, then the Lock subscribers. It also
    // empties the live list, so C is dropped without having run.
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B", "Lock"}));
    EXPECT_TRUE(AdsManager::OnRewardedVideoShown.Empty());
    ads.Close();
    // Closing runs Lock a second time, so a Lock subscriber must cope with two calls for one paid
    // video.
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B", "Lock", "Lock"}));

    calls.clear();
    AdsManager::ShowRewarded();
    ads.PayOut();
    EXPECT_EQ(calls, (std::vector<std::string>{"Lock"}));
    // A rewarded request without a callback leaves the interstitial gate open; compare the one
    // with a callback in the autoUseRewardEvents test.
    EXPECT_TRUE(AdsManager::CanShowInterstitial());
}

TEST_F(AdsManagerTest, RewardedClosedWithoutPayoutRunsNoSubscriber) {
    FakeAds& ads = Registered();
    std::vector<std::string> calls;
    Recorder a(calls, "A"), lock(calls, "Lock");
    AdsManager::OnRewardedVideoShown_Lock += lock.Callback();
    AdsManager::OnRewardedVideoShown += a.Callback();
    AdsManager::ShowRewarded();
    ads.Close();
    EXPECT_EQ(calls, (std::vector<std::string>{"Lock"}));
    // Closing without a payout still empties the list, so A does not carry over to the next video.
    EXPECT_TRUE(AdsManager::OnRewardedVideoShown.Empty());
}

TEST_F(AdsManagerTest, RewardedWithNoVideoReadyKeepsTheListAndTheGate) {
    FakeAds& ads = Registered();
    ads.rewardedReady = false;
    std::vector<std::string> calls;
    Recorder a(calls, "A");
    AdsManager::OnRewardedVideoShown += a.Callback();
    AdsManager::ShowRewarded();
    EXPECT_EQ(ads.rewardedShows, 0);
    // With no video to show, the subscriber stays in place for a later request.
    EXPECT_EQ(AdsManager::OnRewardedVideoShown.Count(), 1u);
    EXPECT_TRUE(AdsManager::CanShowInterstitial());
}

TEST_F(AdsManagerTest, RewardedWithCallbackAndAutoUseRewardEvents) {
    AdsManager& facade = Facade();
    facade.autoUseRewardEvents = true;
    std::vector<std::string> calls;
    Recorder r(calls, "R");
    AdsManager::ShowRewarded(r.Callback());
    // With autoUseRewardEvents on and no backend registered, the callback runs at once. Nothing is
    // logged and the gate stays open.
    EXPECT_EQ(calls, (std::vector<std::string>{"R"}));
    EXPECT_TRUE(Infos().empty());
    EXPECT_TRUE(AdsManager::CanShowInterstitial());

    FakeAds& ads = Backend();
    ads.InitAds();
    AdvanceTo(10);
    calls.clear();
    AdsManager::ShowRewarded(r.Callback());
    ads.PayOut();
    // With a backend, request and payout together run the callback twice while this flag is on.
    EXPECT_EQ(calls, (std::vector<std::string>{"R", "R"}));
    // This request does close the gate. It was made at 10, so the reopening falls at 70.
    EXPECT_FALSE(AdsManager::CanShowInterstitial());
    AdvanceTo(69.5);
    EXPECT_FALSE(AdsManager::CanShowInterstitial());
    AdvanceTo(70);
    EXPECT_TRUE(AdsManager::CanShowInterstitial());
}

TEST_F(AdsManagerTest, OnePlayedNotificationRunsTheQueueOnceInOrder) {
    FakeAds& ads = Registered();
    std::vector<std::string> calls;
    Recorder x(calls, "X"), y(calls, "Y"), z(calls, "Z");
    // Instant requests are used because paced ones would be refused after the first. Each adds its
    // callback to the backend's queue.
    for (Recorder* r : {&x, &y, &z}) {
        AdsManager::ShowInterstitial(true, r->Callback());
    }
    EXPECT_EQ(ads.OnInterstitialPlayed.Count(), 4u);  // the initial empty entry and three
    ads.InterstitialPlayed();
    EXPECT_EQ(calls, (std::vector<std::string>{"X", "Y", "Z"}));
    // The queue is back to its initial entry, so a second notification reaches none of the
    // recorders.
    EXPECT_EQ(ads.OnInterstitialPlayed.Count(), 1u);
    ads.InterstitialPlayed();
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(AdsManagerTest, SecondFacadeKeptAcrossLoadsGivesWayToTheFirst) {
    AdsManager& first = Facade(true);
    Backend().InitAds();
    AdsManager::ShowInterstitial(false);
    // Held through a Ref because the object is destroyed during the next frame. The Ref then tests
    // false, where a plain pointer would dangle.
    const engine::Ref<engine::Object> second = &Facade(true).object();
    EXPECT_EQ(AdsManager::Instance.Get(), &first);
    Frames(1);
    EXPECT_FALSE(second);
    EXPECT_TRUE(AdsManager::IsRewardedAvailable());  // still registered
    // The newcomer has not reset the gate closed before it arrived.
    EXPECT_FALSE(AdsManager::CanShowInterstitial());
}

TEST_F(AdsManagerTest, SecondFacadeWithoutKeepTakesTheSlotAndWaitsForABackend) {
    FakeAds& ads = Registered();
    // The new facade replaces the old one in Instance but does not take over its backend. Requests
    // are dropped until the same backend calls InitAds again.
    AdsManager& second = Facade();
    EXPECT_EQ(AdsManager::Instance.Get(), &second);
    AdsManager::ShowInterstitial(true);
    EXPECT_EQ(ads.interstitialRequests, 0);
    EXPECT_FALSE(AdsManager::IsRewardedAvailable());
    ads.InitAds();
    AdsManager::ShowInterstitial(true);
    EXPECT_EQ(ads.interstitialRequests, 1);
}

TEST_F(AdsManagerTest, ABackendOrFacadeDestroyedSinceRegistrationCountsAsNone) {
    FakeAds& ads = Registered();
    // The facade is left with a destroyed backend and must treat it as absent: calls do nothing
    // harmful, and the paced request leaves the gate open.
    engine().DestroyImmediate(ads.object());
    EXPECT_NO_THROW(AdsManager::ShowInterstitial(false));
    EXPECT_NO_THROW(AdsManager::ShowRewarded());
    EXPECT_NO_THROW(AdsManager::DisableAds());
    EXPECT_FALSE(AdsManager::IsRewardedAvailable());
    EXPECT_TRUE(AdsManager::CanShowInterstitial());

    std::vector<std::string> calls;
    Recorder r(calls, "R");
    FakeAds& next = Backend();
    next.InitAds();
    // Now the other half goes: the backend lives on without a facade. Neither callback is queued
    // or run, and the count stays at the initial entry.
    engine().DestroyImmediate(AdsManager::Instance->object());
    EXPECT_NO_THROW(AdsManager::ShowInterstitial(true, r.Callback()));
    EXPECT_NO_THROW(AdsManager::ShowRewarded(r.Callback()));
    EXPECT_NO_THROW(AdsManager::DisableAds());
    EXPECT_NO_THROW(next.InterstitialPlayed());
    EXPECT_EQ(next.OnInterstitialPlayed.Count(), 1u);
    EXPECT_TRUE(calls.empty());
    // The gate closed by the rewarded request stays closed: no facade holds its re-open.
    EXPECT_FALSE(AdsManager::CanShowInterstitial());
    AdvanceTo(120);
    EXPECT_FALSE(AdsManager::CanShowInterstitial());
}

TEST_F(AdsManagerTest, LogLinesAfterRegistration) {
    FakeAds& ads = Registered();
    struct Case {
        std::function<void()> call;
        std::vector<std::string> lines;
    };
    // The cases run in order on one backend. The fourth sets rewardedReady to false and it stays
    // so, which is why the ShowRewarded case after it logs no more than its own line.
    const std::vector<Case> cases = {
        {[] { AdsManager::ShowBanner(); }, {"AdsManager ShowBanner!", "backend ShowBanner"}},
        {[] { AdsManager::HideBanner(); }, {"AdsManager HideBanner!", "backend HideBanner"}},
        {[] { AdsManager::IsRewardedAvailable(); }, {"AdsManager IsRewardedAvailable: True"}},
        {[&] {
             ads.rewardedReady = false;
             AdsManager::IsRewardedAvailable();
         },
         {"AdsManager IsRewardedAvailable: False"}},
        {[] { AdsManager::ShowRewarded(); }, {"AdsManager ShowRewarded!"}},
        {[] { AdsManager::DisableAds(); },
         {"AdsManager DisableAds!", "AdsManager Delayed DisableAds!", "backend DisableAds"}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Cleared before each call, so the comparison covers the lines of that case alone.
        Log::ClearCapture();
        cases[i].call();
        EXPECT_EQ(Infos(), cases[i].lines) << "case " << i;
    }
}

TEST_F(AdsManagerTest, WithoutUseLoggingTheFacadeWritesNothing) {
    Registered();
    // Switched off after registration, so the flag has to be honoured by later calls and not just
    // at start-up.
    AdsManager::Instance->useLogging = false;
    AdsManager::ShowInterstitial(false);
    AdsManager::ShowInterstitial(true);
    AdsManager::ShowRewarded();
    AdsManager::IsRewardedAvailable();
    AdsManager::RestartInterstitialTimer();
    AdsManager::DisableAds();
    // Runs past the reopening, which would otherwise log a line of its own. The one line expected
    // below is written by the fake backend and not by the facade.
    AdvanceTo(61);
    EXPECT_EQ(Infos(), (std::vector<std::string>{"backend DisableAds"}));
}

}  // namespace
