/*
 * Drives a LocalAdService frame by frame and compares the notifications it sends with the exact
 * lines expected. A Listener subscribed to the service's events turns them into text and notes
 * their frames; tests ask for something, run Frames, then read heard. Answers come in a later
 * frame, so a test that runs no frame hears nothing. Settings go in when Make builds the service,
 * so they have to be changed before Make or Started. The listener is cleared after preparing
 * steps, which leaves just the lines under test.
 */
#include "adsdk/LocalAdService.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "support/EngineFixture.h"

using adsdk::AdEnding;
using adsdk::AdError;
using adsdk::AdInfo;
using adsdk::AdReward;
using adsdk::LocalAdService;
using engine::Callback;
using engine::Log;
using engine::LogLevel;

namespace {

constexpr const char* kBanner = "00000000000000b1";
constexpr const char* kInterstitial = "00000000000000a1";
constexpr const char* kRewarded = "00000000000000c1";

// Writes every notification it hears as "what id" (failures with the code text).
struct Listener : engine::Trackable {
    // heard and frames grow together: frames[i] is the frame in which heard[i] arrived.
    std::vector<std::string> heard;
    std::vector<std::uint64_t> frames;
    std::function<void(const std::string&)> onHeard;

    void Clear() {
        heard.clear();
        frames.clear();
    }
    // The line is stored before onHeard runs, so it is kept even when the reaction throws, and a
    // reaction that looks at heard finds its own line there.
    void Note(const std::string& line) {
        heard.push_back(line);
        frames.push_back(engine::Engine::Get().time().frameCount);
        if (onHeard) {
            onHeard(line);
        }
    }
    void Started(const adsdk::SdkConfiguration&) { Note("started"); }
    void Loaded(const std::string& id, const AdInfo&) { Note("loaded " + id); }
    void LoadFailed(const std::string& id, const AdError& e) {
        Note("load failed " + id + " " + e.CodeText());
    }
    void DisplayFailed(const std::string& id, const AdError& e, const AdInfo&) {
        Note("display failed " + id + " " + e.CodeText());
    }
    void Displayed(const std::string& id, const AdInfo&) { Note("displayed " + id); }
    void Clicked(const std::string& id, const AdInfo&) { Note("clicked " + id); }
    void Hidden(const std::string& id, const AdInfo&) { Note("hidden " + id); }
    void Reward(const std::string& id, const AdReward&, const AdInfo&) { Note("reward " + id); }

    // Displayed and clicked are taken from rewarded ads alone. A shown interstitial therefore
    // leaves no line until it is hidden or fails to display, which the expectations below depend
    // on.
    void Attach(adsdk::MediationSdk& sdk) {
        sdk.OnSdkInitializedEvent +=
            Callback<const adsdk::SdkConfiguration&>::Of(this, &Listener::Started);
        for (auto* e : {&sdk.OnBannerAdLoadedEvent, &sdk.OnInterstitialLoadedEvent,
                        &sdk.OnRewardedAdLoadedEvent}) {
            *e += adsdk::MediationSdk::AdEvent::Entry::Of(this, &Listener::Loaded);
        }
        for (auto* e : {&sdk.OnBannerAdLoadFailedEvent, &sdk.OnInterstitialLoadFailedEvent,
                        &sdk.OnRewardedAdLoadFailedEvent}) {
            *e += adsdk::MediationSdk::LoadFailedEvent::Entry::Of(this, &Listener::LoadFailed);
        }
        for (auto* e :
             {&sdk.OnInterstitialAdFailedToDisplayEvent, &sdk.OnRewardedAdFailedToDisplayEvent}) {
            *e +=
                adsdk::MediationSdk::DisplayFailedEvent::Entry::Of(this, &Listener::DisplayFailed);
        }
        for (auto* e : {&sdk.OnInterstitialHiddenEvent, &sdk.OnRewardedAdHiddenEvent}) {
            *e += adsdk::MediationSdk::AdEvent::Entry::Of(this, &Listener::Hidden);
        }
        sdk.OnRewardedAdDisplayedEvent +=
            adsdk::MediationSdk::AdEvent::Entry::Of(this, &Listener::Displayed);
        sdk.OnRewardedAdClickedEvent +=
            adsdk::MediationSdk::AdEvent::Entry::Of(this, &Listener::Clicked);
        sdk.OnRewardedAdReceivedRewardEvent +=
            adsdk::MediationSdk::RewardEvent::Entry::Of(this, &Listener::Reward);
    }
};

// A service whose every step takes one frame of 0.25 s.
class LocalAdServiceTest : public testing_support::EngineFixture {
protected:
    LocalAdServiceTest() {
        // In frames of 0.25 s these come to one frame for the start, one for a load, two for
        // showSeconds and four between banner loads.
        settings.initSeconds = 0.25;
        settings.loadSeconds = 0.25;
        settings.showSeconds = 0.5;
        settings.refreshSeconds = 1;
    }
    LocalAdService& Make(std::uint64_t seed = 1) {
        // On a second call the new service is constructed before the old one is destroyed, so two
        // exist for a moment. The listener is subscribed afresh, since the events belong to the
        // service.
        service = std::make_unique<LocalAdService>(engine(), settings, seed);
        listener.Clear();
        listener.Attach(*service);
        return *service;
    }
    // Started, with nothing heard yet.
    LocalAdService& Started(std::uint64_t seed = 1) {
        Make(seed);
        service->SetSdkKey(std::string(86, 'k'));
        service->InitializeSdk();
        Frames(1, 0.25f);
        EXPECT_TRUE(service->IsInitialized());
        listener.Clear();
        return *service;
    }
    // Loads one rewarded ad and waits for it.
    void LoadRewarded() {
        // Relies on a fill that lets the load succeed; a failure would be cleared away here and
        // surface later as an ad that is not ready.
        service->LoadRewardedAd(kRewarded);
        Frames(1, 0.25f);
        listener.Clear();
    }

    adsdk::LocalAdServiceSettings settings;
    std::unique_ptr<LocalAdService> service;
    Listener listener;
};

TEST_F(LocalAdServiceTest, StartsAfterTheDelayInRealTimeEvenWhileTheGameIsPaused) {
    Make();
    EXPECT_EQ(adsdk::MediationSdk::Current(), service.get());
    // With timeScale at 0 game time stands still, so the delay must run on unscaled time. Two
    // frames of 0.125 s make up the 0.25 s of initSeconds: nothing after the first, started after
    // the second.
    engine().time().timeScale = 0;
    service->SetSdkKey(std::string(43, 'A') + std::string(43, '_'));
    service->InitializeSdk();
    EXPECT_TRUE(listener.heard.empty());
    Frames(1, 0.125f);
    EXPECT_TRUE(listener.heard.empty());
    Frames(1, 0.125f);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"started"}));
    EXPECT_TRUE(service->IsInitialized());
    service.reset();
    EXPECT_EQ(adsdk::MediationSdk::Current(), nullptr);
}

TEST_F(LocalAdServiceTest, AKeyNotOf86LettersDigitsOrUnderscoresNeverStarts) {
    // The last key is 84 letters and one accented letter of two UTF-8 bytes: its size is 86, so
    // the length alone would let it through.
    for (const std::string& key : {std::string(), std::string(85, 'k'), std::string(87, 'k'),
                                   std::string(85, 'k') + "-", std::string(84, 'k') + "\xc3\xa9"}) {
        Make();
        Log::ClearCapture();
        service->SetSdkKey(key);
        service->InitializeSdk();
        Frames(8, 0.25f);
        EXPECT_FALSE(service->IsInitialized()) << key;
        EXPECT_TRUE(listener.heard.empty()) << key;
        ASSERT_EQ(Errors().size(), 1u) << key;
        // The error must not repeat the key in the log. An empty key is left out because find
        // reports an empty text as found at 0.
        if (!key.empty()) {
            EXPECT_EQ(Errors()[0].find(key), std::string::npos);
        }
        EXPECT_TRUE(service->State()["keyRejected"].get<bool>());
    }
}

TEST_F(LocalAdServiceTest, EveryLaterStartRequestIsAnsweredWithTheNotification) {
    Make();
    service->SetSdkKey(std::string(86, 'k'));
    service->InitializeSdk();
    service->InitializeSdk();  // while starting: the one notification on its way answers both
    Frames(3, 0.25f);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"started"}));

    // A later subscriber (a backend of a later scene) asks again and hears it next frame.
    Listener later;
    later.Attach(*service);
    listener.Clear();
    service->InitializeSdk();
    EXPECT_TRUE(later.heard.empty());
    Frames(1, 0.25f);
    EXPECT_EQ(later.heard, (std::vector<std::string>{"started"}));
    // The notification goes to both subscribers, so the first listener hears started a second
    // time; a handler has to bear the repeat.
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"started"}));
    EXPECT_TRUE(service->IsInitialized());
}

TEST_F(LocalAdServiceTest, CallsBeforeTheStartAreIgnoredWithAWarning) {
    Make();
    service->LoadInterstitial(kInterstitial);
    service->CreateBanner(kBanner, adsdk::BannerPosition::BottomCenter);
    // The service is not started here at all. A whole second brings no answer, not even a failed
    // load, and each of the two calls accounts for one warning.
    Frames(4, 0.25f);
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_EQ(Warnings().size(), 2u);
}

TEST_F(LocalAdServiceTest, LoadsFillAtTheRateReproduciblyAndLeaveTheSharedGeneratorAlone) {
    settings.fill = 0.5;
    // One run is 40 loads against a new service with the given seed. Its lines come back as a
    // copy, so the next run can clear the listener.
    auto run = [&](std::uint64_t seed) {
        Started(seed);
        for (int i = 0; i < 40; ++i) {
            service->LoadInterstitial(kInterstitial);
            Frames(1, 0.25f);
            if (service->IsInterstitialReady(kInterstitial)) {
                service->ShowInterstitial(kInterstitial);  // uses it up
                // Three frames, 0.75 s, outlast the show time of 0.5 s, so the ad is gone before
                // the next load.
                Frames(3, 0.25f);
            }
        }
        return listener.heard;
    };
    // If the run drew from the shared generator, shared would be a later number of seed 5's
    // sequence, and the first number after seeding again would not match it.
    engine::Random::Seed(5);
    const std::vector<std::string> first = run(42);
    const std::uint32_t shared = engine::Random::NextBits();
    engine::Random::Seed(5);
    EXPECT_EQ(engine::Random::NextBits(), shared);

    EXPECT_EQ(run(42), first);
    EXPECT_NE(run(43), first);
    // failure is left at its default here, which mixes several codes. Each outcome, matched by its
    // prefix, has to turn up at least once among the lines of seed 42.
    for (const std::string& outcome :
         {std::string("loaded "), std::string("load failed ") + kInterstitial + " NoFill",
          std::string("load failed ") + kInterstitial + " NetworkError",
          std::string("load failed ") + kInterstitial + " -5209"}) {
        bool seen = false;
        for (const std::string& line : first) {
            seen = seen || line.rfind(outcome, 0) == 0;
        }
        EXPECT_TRUE(seen) << outcome;
    }
}

TEST_F(LocalAdServiceTest, FillRatesOfNoneAndAllAndABadUnitId) {
    struct Case {
        double fill;
        const char* adUnitId;
        std::string heard;
    };
    for (const Case& c :
         {Case{1, kRewarded, std::string("loaded ") + kRewarded},
          Case{0, kRewarded, std::string("load failed ") + kRewarded + " NoFill"},
          Case{1, "not-an-ad-unit", "load failed not-an-ad-unit InvalidAdUnitId"}}) {
        settings.fill = c.fill;
        settings.failure = adsdk::LoadFailure::NoFill;
        Started();
        for (int i = 0; i < 5; ++i) {
            // Five rounds, since a rate of 0 or 1 must hold for each load and not by luck. The
            // rewarded ad is not shown in between, so loading one that is already ready reports
            // loaded again.
            service->LoadRewardedAd(c.adUnitId);
            Frames(1, 0.25f);
            ASSERT_EQ(listener.heard.size(), 1u);
            EXPECT_EQ(listener.heard[0], c.heard);
            listener.Clear();
        }
    }
}

TEST_F(LocalAdServiceTest, NotificationsArriveAtTheStartOfALaterFrame) {
    settings.loadSeconds = 0;
    Started();
    // A load asked for from inside a notification is reported a frame later, not in the same pass.
    listener.onHeard = [&](const std::string& line) {
        if (line == std::string("loaded ") + kRewarded && listener.heard.size() < 3) {
            service->ShowRewardedAd(kRewarded);
        }
    };
    const std::uint64_t before = engine().time().frameCount;
    service->LoadRewardedAd(kRewarded);
    EXPECT_TRUE(listener.heard.empty());
    Frames(2, 0.25f);
    ASSERT_EQ(listener.heard.size(), 2u);
    EXPECT_EQ(listener.heard[1], std::string("displayed ") + kRewarded);
    // Loaded arrives in the first frame; its handler calls ShowRewardedAd, and that answer waits
    // for the second frame. With before at 1 this gives frames 2 and 3.
    EXPECT_EQ(listener.frames, (std::vector<std::uint64_t>{before + 1, before + 2}));
}

// The same ending gives two lists. An interstitial has no reward and its displayed event is not
// subscribed, so Watched gives three lines for a rewarded ad and a single hidden for an
// interstitial.
struct EndingCase {
    AdEnding end;
    std::vector<std::string> rewarded;
    std::vector<std::string> interstitial;
};

class LocalAdEndingTest : public LocalAdServiceTest,
                          public testing::WithParamInterface<EndingCase> {};

TEST_P(LocalAdEndingTest, AShownAdEndsAsConfigured) {
    settings.end = GetParam().end;
    Started();
    LoadRewarded();
    service->ShowRewardedAd(kRewarded);
    // The ad counts as used up from the call on, before a frame has run and even if the display is
    // going to fail.
    EXPECT_FALSE(service->IsRewardedAdReady(kRewarded));
    Frames(12, 0.25f);
    EXPECT_EQ(listener.heard, GetParam().rewarded);

    std::string error;
    // The result is not checked: the call succeeds just for the Player ending, where the ad is
    // still up. Without it that ad would make the interstitial below fail with
    // FullscreenAdAlreadyShowing.
    service->CloseShownAd(error);  // one the player still watches
    Frames(1, 0.25f);
    listener.Clear();
    service->LoadInterstitial(kInterstitial);
    Frames(1, 0.25f);
    listener.Clear();
    service->ShowInterstitial(kInterstitial);
    Frames(12, 0.25f);
    EXPECT_EQ(listener.heard, GetParam().interstitial);
}

const std::string R = kRewarded;
const std::string I = kInterstitial;

// Order counts in these lists. Watched rewards before it hides, HiddenBeforeReward after, and
// Closed not at all, so a listener that settles the reward on hidden would miss it in the second
// of these.
INSTANTIATE_TEST_SUITE_P(
    Endings, LocalAdEndingTest,
    testing::Values(
        EndingCase{
            AdEnding::Watched, {"displayed " + R, "reward " + R, "hidden " + R}, {"hidden " + I}},
        EndingCase{AdEnding::Closed, {"displayed " + R, "hidden " + R}, {"hidden " + I}},
        EndingCase{AdEnding::DisplayFailed,
                   {"display failed " + R + " DisplayFailed"},
                   {"display failed " + I + " DisplayFailed"}},
        EndingCase{AdEnding::HiddenBeforeReward,
                   {"displayed " + R, "hidden " + R, "reward " + R},
                   {"hidden " + I}},
        EndingCase{AdEnding::Player, {"displayed " + R}, {}}),
    [](const testing::TestParamInfo<EndingCase>& info) {
        // gtest puts this text in the test's name, so it has to be unique among the cases and made
        // of letters, digits and underscores.
        return std::string(adsdk::AdEndingName(info.param.end));
    });

TEST_F(LocalAdServiceTest, ThePlayerFinishesClosesClicksOrMakesTheNextLoadOrShowFail) {
    settings.end = AdEnding::Player;
    Started();
    std::string error;
    EXPECT_FALSE(service->FinishShownAd(error));
    EXPECT_EQ(error, "no ad is on screen");

    struct Case {
        std::function<bool()> choose;
        std::vector<std::string> heard;
    };
    // A click leaves the ad on screen, so the third choice closes it as well; both lines arrive in
    // the same frame, in the order of the calls.
    const std::vector<Case> cases = {
        {[&] { return service->FinishShownAd(error); }, {"reward " + R, "hidden " + R}},
        {[&] { return service->CloseShownAd(error); }, {"hidden " + R}},
        {[&] { return service->ClickShownAd(error) && service->CloseShownAd(error); },
         {"clicked " + R, "hidden " + R}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        LoadRewarded();
        service->ShowRewardedAd(kRewarded);
        // Four frames are 1 s, twice showSeconds, yet displayed stays the only line: with the
        // Player ending, time does not close the ad.
        Frames(4, 0.25f);
        EXPECT_EQ(listener.heard, (std::vector<std::string>{"displayed " + R})) << i;
        EXPECT_TRUE(service->State()["showing"].is_object());
        listener.Clear();
        EXPECT_TRUE(cases[i].choose()) << i;
        Frames(1, 0.25f);
        EXPECT_EQ(listener.heard, cases[i].heard) << i;
        EXPECT_FALSE(service->IsAdShowing());
    }

    LoadRewarded();
    service->FailNextDisplay();
    service->ShowRewardedAd(kRewarded);
    Frames(1, 0.25f);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"display failed " + R + " DisplayFailed"}));
    listener.Clear();
    // The request is used up by one load: the rewarded ad, asked for first, fails and the
    // interstitial behind it loads.
    service->FailNextLoad();
    service->LoadRewardedAd(kRewarded);
    service->LoadInterstitial(kInterstitial);
    Frames(1, 0.25f);
    EXPECT_EQ(listener.heard.size(), 2u);
    EXPECT_EQ(listener.heard[0].rfind("load failed " + R, 0), 0u) << listener.heard[0];
    EXPECT_EQ(listener.heard[1], "loaded " + I);
}

TEST_F(LocalAdServiceTest, ShowingWhatIsNotReadyOrWhileAnotherAdShowsFailsToDisplay) {
    settings.end = AdEnding::Player;
    Started();
    service->ShowRewardedAd(kRewarded);
    Frames(1, 0.25f);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"display failed " + R + " AdNotReady"}));
    LoadRewarded();
    service->LoadInterstitial(kInterstitial);
    Frames(1, 0.25f);
    listener.Clear();
    // Both ads are ready and both shows are asked for in the same frame. The first takes the
    // screen at the call, before displayed is sent, so the second is refused for that reason.
    service->ShowRewardedAd(kRewarded);
    service->ShowInterstitial(kInterstitial);
    Frames(1, 0.25f);
    EXPECT_EQ(listener.heard,
              (std::vector<std::string>{"displayed " + R,
                                        "display failed " + I + " FullscreenAdAlreadyShowing"}));
}

TEST_F(LocalAdServiceTest, TheBannerIsCreatedHiddenAndReloadsByItselfAtTheInterval) {
    Started();
    service->CreateBanner(kBanner, adsdk::BannerPosition::BottomCenter);
    Frames(10, 0.25f);  // loads at 0.25 s, 1.25 s and 2.25 s after creation
    // 2.5 s have passed and a fourth load would fall at 3.25 s, so there are exactly three lines.
    // The banner loads while it is still hidden.
    EXPECT_EQ(listener.heard, (std::vector<std::string>(3, std::string("loaded ") + kBanner)));
    EXPECT_FALSE(service->IsBannerVisible(kBanner));
    service->ShowBanner(kBanner);
    EXPECT_TRUE(service->IsBannerVisible(kBanner));
    service->HideBanner(kBanner);
    EXPECT_FALSE(service->IsBannerVisible(kBanner));
}

TEST_F(LocalAdServiceTest, AHandlerThatThrowsIsLoggedAndTheOthersStillArrive) {
    Started();
    listener.onHeard = [](const std::string& line) {
        if (line.rfind("loaded", 0) == 0) {
            throw std::runtime_error("handler broke");
        }
    };
    service->LoadRewardedAd(kRewarded);
    service->LoadInterstitial(kInterstitial);
    Frames(1, 0.25f);
    // Both lines are there because Note stores before it calls onHeard. Each throw costs one
    // logged error and does not keep the second notification from coming.
    EXPECT_EQ(listener.heard.size(), 2u);
    ASSERT_EQ(Errors().size(), 2u);
    EXPECT_NE(Errors()[0].find("handler broke"), std::string::npos);
}

}  // namespace
