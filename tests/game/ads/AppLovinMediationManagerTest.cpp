/*
 * Drives the AdsManager facade and AppLovinMediationManager together against a local ad service,
 * in steps of 0.25 s. Tests change the settings first, then Start creates the service and the ads
 * object, and Ready also runs the three frames after which the units have loaded. From there they
 * call the facade's static methods and judge the result by the service's state, the captured log
 * lines and Counter callbacks. The facade's events and the current AdsConfig outlive a test, so
 * the fixture resets the one and restores the other.
 */
#include "game/ads/AppLovinMediationManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "adsdk/LocalAdService.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/MemorySettingsStore.h"
#include "game/ads/AdsConfig.h"
#include "game/ads/AdsManager.h"
#include "support/EngineFixture.h"

using engine::Action;
using engine::Log;
using engine::LogLevel;
using game::AdsManager;

namespace {

// These ids go to the facade and differ from the ones the fixture puts in AdsConfig, so a unit
// found under them proves that the facade's ids won.
constexpr const char* kBanner = "00000000000000b1";
constexpr const char* kInterstitial = "00000000000000a1";
constexpr const char* kRewarded = "00000000000000c1";

struct Counter : engine::Trackable {
    int runs = 0;
    void Run() { ++runs; }
    // Builds a new Action on each call, bound to this counter, so the counter has to stay in place
    // while it is subscribed.
    Action Callback() { return Action::Of(this, &Counter::Run); }
};

// Switches ads off in its OnUpdate when armed, and looks at the banner in OnLateUpdate.
class DisableInFrame : public engine::ComponentOf<DisableInFrame> {
public:
    adsdk::LocalAdService* service = nullptr;
    bool armed = false;
    // Whether the setting already existed when DisableAds returned.
    bool storedInCall = false;
    // Whether the banner was still up later in the same frame, after every OnUpdate.
    bool visibleLate = false;
    // Leaves armed set, so that OnLateUpdate of the same frame still takes its look; that method
    // then disarms, and DisableAds is called once.
    void OnUpdate() override {
        if (armed) {
            AdsManager::DisableAds();
            storedInCall = engine::Engine::Get().settings().HasKey("ApplovinNoAds");
        }
    }
    void OnLateUpdate() override {
        if (armed) {
            visibleLate = service->IsBannerVisible(kBanner);
            armed = false;
        }
    }
};

// The facade and the backend on one object, over a local ad service whose steps each take one
// frame of 0.25 s: the SDK starts in the second frame, the units have loaded after the third.
class AppLovinTest : public testing_support::EngineFixture {
protected:
    // The config is saved in the initializer list, before the body replaces it.
    AppLovinTest() : savedConfig_(game::AdsConfig::Current()) {
        AdsManager::ResetForTests();
        engine().SetSettings(std::make_shared<engine::MemorySettingsStore>());
        // The backend's own ids; setting the units up replaces them with the facade's.
        game::AdsConfig::SetCurrent(
            {std::string(86, 'k'), "1111111111111111", "2222222222222222", "3333333333333333"});
        // Each step lasts exactly one 0.25 s frame, while a shown ad lasts two and a banner
        // refresh four. Changing these values shifts the frame counts throughout the tests.
        settings.initSeconds = 0.25;
        settings.loadSeconds = 0.25;
        settings.showSeconds = 0.5;
        settings.refreshSeconds = 1;
    }
    // The service goes first, while the engine it was built on still exists; the base fixture is
    // destroyed after this body.
    ~AppLovinTest() override {
        service.reset();
        AdsManager::ResetForTests();
        game::AdsConfig::SetCurrent(savedConfig_);
    }

    // The service is built from the settings as they are now, so a test must change them before
    // this call or go through service->settings() afterwards.
    void Start() {
        service = std::make_unique<adsdk::LocalAdService>(engine(), settings, 7);
        AddAds();
    }
    // The facade and the backend, as a scene brings them.
    engine::Object& AddAds() {
        engine::Object& o = Staged("Ads");
        AdsManager& facade = o.AddComponent<AdsManager>();
        facade.useLogging = true;
        facade.useRewardBasedVideo = true;
        facade.SetKeys(kBanner, kInterstitial, kRewarded, "");
        o.AddComponent<game::AppLovinMediationManager>();
        // Activated last, so both components wake up with the flags and keys already set.
        o.SetActive(true);
        return o;
    }
    void Ready() {
        Start();
        Frames(3, 0.25f);
    }
    // Also false for a unit that is not set up yet, so the first load shows up as a change from
    // false to true.
    bool Loading(const std::string& adUnitId) const {
        const nlohmann::json state = service->State();
        for (const auto& unit : state["units"]) {
            if (unit["adUnitId"] == adUnitId) {
                return unit["loading"].get<bool>();
            }
        }
        return false;
    }

    adsdk::LocalAdServiceSettings settings;
    std::unique_ptr<adsdk::LocalAdService> service;

private:
    game::AdsConfig savedConfig_;
};

// The exact list also fixes the order: the facade is registered before the SDK start is logged,
// and the banner reports its load before the other two.
TEST_F(AppLovinTest, StartsTheSdkRegistersAndSetsUpTheUnitsWithTheFacadeIds) {
    Ready();
    EXPECT_EQ(Infos(), (std::vector<std::string>{"AdsManager initialized!", "MAX SDK Initialized",
                                                 std::string("Banner ad loaded! ") + kBanner,
                                                 "Interstitial loaded", "Rewarded ad loaded"}));
    EXPECT_TRUE(service->IsBannerVisible(kBanner));
    EXPECT_TRUE(service->IsInterstitialReady(kInterstitial));
    EXPECT_TRUE(AdsManager::IsRewardedAvailable());
    EXPECT_EQ(service->State()["units"].size(), 3u);
}

// The second backend meets an SDK that is already running and has no start of its own to wait for.
// It must still register with the new facade and be able to show ads.
TEST_F(AppLovinTest, ABackendOfALaterSceneRegistersWithTheStartedSdk) {
    Ready();
    // The first scene's ads go with their scene; the next scene brings its own.
    engine().DestroyImmediate(*engine().Find("/Ads"));
    AddAds();
    Frames(3, 0.25f);
    EXPECT_TRUE(AdsManager::IsRewardedAvailable());
    AdsManager::ShowInterstitial(true);
    EXPECT_TRUE(service->IsAdShowing());
}

// The key's presence is what counts, not its value: 0 switches ads off just as 1 does.
// Interstitials still load but are not shown, and rewarded videos still play and pay.
TEST_F(AppLovinTest, NoAdsFlagStoredAsZeroStillSwitchesBannersAndInterstitialsOff) {
    engine().settings().SetInt("ApplovinNoAds", 0);
    Ready();
    Frames(8, 0.25f);
    EXPECT_FALSE(service->IsBannerVisible(kBanner));
    AdsManager::ShowInterstitial(true);
    EXPECT_FALSE(service->IsAdShowing());
    EXPECT_TRUE(service->IsInterstitialReady(kInterstitial));

    Counter paid;
    AdsManager::OnRewardedVideoShown += paid.Callback();
    AdsManager::ShowRewarded();
    Frames(3, 0.25f);
    EXPECT_EQ(paid.runs, 1);
}

// DisableAds works in two steps: the setting is stored within the call, while the banner is hidden
// only after OnLateUpdate has run. Code later in the same frame therefore still sees the banner.
TEST_F(AppLovinTest, DisableAdsWhileTheBannerShowsHidesItAtTheEndOfThatFrame) {
    Ready();
    ASSERT_TRUE(service->IsBannerVisible(kBanner));
    DisableInFrame& caller = engine().CreateObject("Caller").AddComponent<DisableInFrame>();
    caller.service = service.get();
    Frames(1, 0.25f);  // its first frame starts it
    caller.armed = true;
    Frames(1, 0.25f);
    EXPECT_TRUE(caller.storedInCall);
    EXPECT_TRUE(caller.visibleLate);
    EXPECT_FALSE(service->IsBannerVisible(kBanner));
    EXPECT_EQ(engine().settings().GetInt("ApplovinNoAds"), 1);
    EXPECT_EQ(InfoCount("AppLovin RemoveAds!"), 1);
    Frames(8, 0.25f);  // the banner keeps loading, and stays hidden
    EXPECT_GE(InfoCount(std::string("Banner ad loaded! ") + kBanner), 2);
    EXPECT_FALSE(service->IsBannerVisible(kBanner));
}

// The delayed part runs in the first frame and the SDK starts in the second, so the first five log
// lines show the removal ahead of both initialization messages.
TEST_F(AppLovinTest, DisableAdsBeforeTheSdkStartedActsBeforeAnyUnitIsSetUp) {
    Start();
    AdsManager::DisableAds();
    Frames(8, 0.25f);
    const std::vector<std::string> lines = Infos();
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5),
              (std::vector<std::string>{"AdsManager DisableAds!", "AdsManager Delayed DisableAds!",
                                        "AppLovin RemoveAds!", "AdsManager initialized!",
                                        "MAX SDK Initialized"}));
    EXPECT_FALSE(service->IsBannerVisible(kBanner));
    EXPECT_TRUE(engine().settings().HasKey("ApplovinNoAds"));
}

// Times for the fill of 0: loads start at 0.5, 4.5 and 8.5 s and fail at 1.5, 5.5 and 9.5 s. The
// next start would be at 12.5 s, beyond the 12 s the loop runs, hence three failures.
TEST_F(AppLovinTest, FailedLoadsRetryThreeSecondsAfterEachFailureWithoutLimit) {
    settings.fill = 0;
    settings.failure = adsdk::LoadFailure::NoFill;
    settings.loadSeconds = 1;
    Start();
    std::vector<double> interstitialStarts, rewardedStarts;
    // Last frame's state, so that a start is recorded only on the frame where loading turns from
    // false to true.
    bool wasLoading[2] = {false, false};
    while (engine().time().time < 12) {
        Frames(1, 0.25f);
        const double now = engine().time().time;
        const bool loading[2] = {Loading(kInterstitial), Loading(kRewarded)};
        if (loading[0] && !wasLoading[0]) {
            interstitialStarts.push_back(now);
        }
        if (loading[1] && !wasLoading[1]) {
            rewardedStarts.push_back(now);
        }
        wasLoading[0] = loading[0];
        wasLoading[1] = loading[1];
    }
    // Set up at 0.5 s; each load fails 1 s after it starts and is asked again 3 s later.
    const std::vector<double> expected = {0.5, 4.5, 8.5};
    EXPECT_EQ(interstitialStarts, expected);
    EXPECT_EQ(rewardedStarts, expected);
    EXPECT_EQ(InfoCount("Interstitial failed to load with error code: NoFill"), 3);
    EXPECT_EQ(InfoCount("Rewarded ad failed to load with error code: NoFill"), 3);
}

// A failure that has a name is logged by it, and one without is logged as its number, here -5209.
TEST_F(AppLovinTest, LoadFailuresLogTheCodeByNameOrByNumber) {
    struct Case {
        adsdk::LoadFailure failure;
        const char* code;
    };
    for (const Case& c : {Case{adsdk::LoadFailure::NoFill, "NoFill"},
                          Case{adsdk::LoadFailure::NetworkError, "NetworkError"},
                          Case{adsdk::LoadFailure::Unnamed, "-5209"}}) {
        settings.fill = 0;
        settings.failure = c.failure;
        // All three cases share one service, so the SDK starts only once; later cases just swap
        // the settings of the running service.
        if (!service) {
            Start();
        }
        service->settings() = settings;
        Log::ClearCapture();
        // 16 frames are 4 s, longer than one whole retry cycle of 3 s wait plus 0.25 s load, so
        // each unit fails at least once with the new code.
        Frames(16, 0.25f);
        EXPECT_GE(InfoCount(std::string("Interstitial failed to load with error code: ") + c.code),
                  1)
            << c.code;
        EXPECT_GE(InfoCount(std::string("Rewarded ad failed to load with error code: ") + c.code),
                  1)
            << c.code;
        EXPECT_GE(InfoCount(std::string("Banner ad failed to load! ") + kBanner + "|" + c.code), 1)
            << c.code;
    }
}

// The pacing gate closes on the request itself, not on an ad appearing, so a request that shows
// nothing still uses up the turn.
TEST_F(AppLovinTest, PacedRequestWithNothingReadyShowsNothingYetClosesTheGate) {
    settings.fill = 0;
    Ready();
    AdsManager::ShowInterstitial(false);
    Frames(2, 0.25f);
    EXPECT_FALSE(service->IsAdShowing());
    EXPECT_FALSE(AdsManager::CanShowInterstitial());
}

// Unlike a failed load, which waits 3 s, a closed ad or a failed display is followed by a new load
// straight away.
TEST_F(AppLovinTest, InterstitialClosedOrFailedToDisplayLoadsTheNextAtOnce) {
    Ready();
    AdsManager::ShowInterstitial(true);
    EXPECT_TRUE(service->IsAdShowing());
    Frames(3, 0.25f);  // on screen for 0.5 s, then the next load takes 0.25 s
    EXPECT_EQ(InfoCount("Interstitial dismissed"), 1);
    EXPECT_TRUE(service->IsInterstitialReady(kInterstitial));

    service->FailNextDisplay();
    AdsManager::ShowInterstitial(true);
    Frames(2, 0.25f);
    EXPECT_EQ(InfoCount("Interstitial failed to display with error code: DisplayFailed"), 1);
    EXPECT_TRUE(service->IsInterstitialReady(kInterstitial));
    // One load from Ready, one after the dismissal and one after the failed display.
    EXPECT_EQ(InfoCount("Interstitial loaded"), 3);
}

// Each wait of four frames is 1 s, the refresh interval. The failed load has hidden the banner by
// 1.75 s and the next good one brings it back by 2.75 s, without any call from the game.
TEST_F(AppLovinTest, BannerHiddenAfterAFailedLoadShowsAgainAtTheNextLoad) {
    Ready();
    service->FailNextLoad();
    Frames(4, 0.25f);
    EXPECT_FALSE(service->IsBannerVisible(kBanner));
    Frames(4, 0.25f);
    EXPECT_TRUE(service->IsBannerVisible(kBanner));
}

// While the first banner may still come, the UI keeps its strip free; never once it cannot.
TEST_F(AppLovinTest, TheFirstBannerIsAwaitedOnlyWhileItCanStillCome) {
    const auto awaited = [] { return game::AppLovinMediationManager::Instance->BannerOnItsWay(); };
    Start();
    Frames(1, 0.25f);
    EXPECT_TRUE(awaited()) << "loading";
    Frames(2, 0.25f);
    ASSERT_TRUE(service->IsBannerVisible(kBanner));
    EXPECT_FALSE(awaited()) << "shown";
}

// With the key stored no banner will be shown, so nothing is awaited even in the first frame,
// before the SDK has started.
TEST_F(AppLovinTest, NoBannerIsAwaitedWithAdsOff) {
    engine().settings().SetInt("ApplovinNoAds", 1);
    Start();
    Frames(1, 0.25f);
    EXPECT_FALSE(game::AppLovinMediationManager::Instance->BannerOnItsWay());
}

// The failure is requested before the SDK starts, so it hits the first load made, which the ASSERT
// confirms is the banner's. One failure ends the wait, although later refreshes may still bring a
// banner.
TEST_F(AppLovinTest, NoBannerIsAwaitedAfterTheFirstLoadFailed) {
    Start();
    service->FailNextLoad();
    Frames(3, 0.25f);
    ASSERT_FALSE(service->IsBannerVisible(kBanner));
    EXPECT_FALSE(game::AppLovinMediationManager::Instance->BannerOnItsWay());
}

// With this key the SDK does not start, so neither a load nor a failure ever arrives to end the
// wait. Only elapsed time can: still awaited at 0.25 s, given up by 6.25 s.
TEST_F(AppLovinTest, ABannerThatNeverComesIsAwaitedOnlyAFewSeconds) {
    game::AdsConfig::SetCurrent({std::string(85, 'k') + "-", "", "", ""});  // a refused key
    Start();
    Frames(1, 0.25f);
    EXPECT_TRUE(game::AppLovinMediationManager::Instance->BannerOnItsWay());
    Frames(24, 0.25f);
    EXPECT_FALSE(game::AppLovinMediationManager::Instance->BannerOnItsWay());
}

// The failed start must log exactly one error, and no captured line may contain the key itself.
TEST_F(AppLovinTest, BadKeyLeavesTheFacadeUnregistered) {
    const std::string badKey = std::string(85, 'k') + "-";
    game::AdsConfig::SetCurrent({badKey, "", "", ""});
    Ready();
    Frames(20, 0.25f);
    EXPECT_EQ(InfoCount("AdsManager initialized!"), 0);
    EXPECT_FALSE(AdsManager::IsRewardedAvailable());
    EXPECT_FALSE(service->IsInitialized());
    ASSERT_EQ(Log::CapturedAt(LogLevel::Error).size(), 1u);
    for (const engine::LogLine& line : Log::Captured()) {
        EXPECT_EQ(line.text.find(badKey), std::string::npos) << line.text;
    }
}

// With AdEnding::Player the first video stays up until the test finishes it, so the second request
// surely finds nothing ready. Its callback is dropped rather than kept for the next video, which
// is why second never runs.
TEST_F(AppLovinTest, AShowWithNothingReadyDropsItsCallbackAndAsksForNoLoad) {
    settings.end = adsdk::AdEnding::Player;
    Ready();
    Counter first, second;
    AdsManager::OnRewardedVideoShown += first.Callback();
    AdsManager::ShowRewarded();
    Frames(1, 0.25f);
    AdsManager::OnRewardedVideoShown -= first.Callback();
    AdsManager::OnRewardedVideoShown += second.Callback();
    AdsManager::ShowRewarded();  // the one on screen is not ready to be shown again
    EXPECT_FALSE(Loading(kRewarded));

    std::string error;
    ASSERT_TRUE(service->ClickShownAd(error));
    ASSERT_TRUE(service->FinishShownAd(error));
    Frames(1, 0.25f);
    EXPECT_EQ(first.runs, 1);
    EXPECT_EQ(second.runs, 0);
    EXPECT_EQ(InfoCount("Rewarded ad clicked"), 1);
    EXPECT_TRUE(AdsManager::OnRewardedVideoShown.Empty());
}

// How a rewarded video ends, and what the game sees of it.
struct RewardedCase {
    adsdk::AdEnding end;
    // Runs of a callback put on OnRewardedVideoShown before the show.
    int paid;
    // Raised once for a reward and once for a dismissal, so a watched video counts 2, one closed
    // early 1, and one that failed to display 0.
    int completions;  // OnRewardedVideoShown_Lock
    std::vector<std::string> lines;
};

class RewardedEndingTest : public AppLovinTest, public testing::WithParamInterface<RewardedCase> {};

// In the HiddenBeforeReward case the dismissal drops the pay callback, so the reward arriving
// afterwards completes a second time but pays nothing.
TEST_P(RewardedEndingTest, PaysAndCompletesAsTheAdEnds) {
    settings.end = GetParam().end;
    settings.refreshSeconds = 0;  // no banner lines in between
    Ready();
    Counter paid, completed;
    AdsManager::OnRewardedVideoShown += paid.Callback();
    AdsManager::OnRewardedVideoShown_Lock += completed.Callback();
    Log::ClearCapture();
    AdsManager::ShowRewarded();
    // Two frames on screen and one to load the next video, with one to spare.
    Frames(4, 0.25f);
    EXPECT_EQ(paid.runs, GetParam().paid);
    EXPECT_EQ(completed.runs, GetParam().completions);
    EXPECT_EQ(Infos(), GetParam().lines);
    EXPECT_TRUE(AdsManager::IsRewardedAvailable());  // the next one has loaded
}

INSTANTIATE_TEST_SUITE_P(
    Endings, RewardedEndingTest,
    testing::Values(RewardedCase{adsdk::AdEnding::Watched,
                                 1,
                                 2,
                                 {"AdsManager ShowRewarded!", "Rewarded ad displayed",
                                  "Rewarded ad received reward", "Rewarded ad dismissed",
                                  "Rewarded ad loaded"}},
                    RewardedCase{adsdk::AdEnding::Closed,
                                 0,
                                 1,
                                 {"AdsManager ShowRewarded!", "Rewarded ad displayed",
                                  "Rewarded ad dismissed", "Rewarded ad loaded"}},
                    RewardedCase{adsdk::AdEnding::HiddenBeforeReward,
                                 0,
                                 2,
                                 {"AdsManager ShowRewarded!", "Rewarded ad displayed",
                                  "Rewarded ad dismissed", "Rewarded ad received reward",
                                  "Rewarded ad loaded"}},
                    RewardedCase{adsdk::AdEnding::DisplayFailed,
                                 0,
                                 0,
                                 {"AdsManager ShowRewarded!",
                                  "Rewarded ad failed to display with error code: DisplayFailed",
                                  "Rewarded ad loaded"}}),
    [](const testing::TestParamInfo<RewardedCase>& info) {
        // Becomes the end of the test's name, so each ending's name may hold only letters, digits
        // and underscores, and no two may be the same.
        return std::string(adsdk::AdEndingName(info.param.end));
    });

}  // namespace
