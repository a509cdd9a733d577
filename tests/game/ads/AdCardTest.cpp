/*
 * Runs the ad card over a local ad service and checks what the player sees against what the
 * service reports. The service raises its events into a shared list, while the card follows the
 * service frame by frame and sends the player's close back to it. An ad must be loaded, given a
 * frame and then shown, and the card reacts in a later frame, which is why the tests step frames
 * between action and check. The banner strip has its own object and also reserves room in the UI's
 * safe area.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "adsdk/LocalAdService.h"
#include "engine/core/Callback.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSafeArea.h"
#include "game/ads/AdCard.h"
#include "support/EngineFixture.h"

using adsdk::LocalAdService;
using engine::Object;
using game::AdCard;

namespace {

constexpr const char* kBanner = "00000000000000b1";
constexpr const char* kInterstitial = "00000000000000a1";
constexpr const char* kRewarded = "00000000000000c1";

// Collects hidden and reward events in one list, so that a test can check their order as well as
// their presence. Each entry carries the unit id, which ties it to the ad that was shown.
struct Endings : engine::Trackable {
    std::vector<std::string> heard;
    void Hidden(const std::string& id, const adsdk::AdInfo&) { heard.push_back("hidden " + id); }
    void Reward(const std::string& id, const adsdk::AdReward&, const adsdk::AdInfo&) {
        heard.push_back("reward " + id);
    }
};

// A started local ad service whose ads stay until the player ends them, and the card over it.
class AdCardTest : public testing_support::EngineFixture {
protected:
    // Zero init and load times let a single frame complete either step. The two-second show time
    // is the countdown that the tests below work through, and the Player ending keeps the ad up
    // after it runs out.
    AdCardTest() {
        adsdk::LocalAdServiceSettings settings;
        settings.initSeconds = 0;
        settings.loadSeconds = 0;
        settings.showSeconds = 2;
        settings.end = adsdk::AdEnding::Player;
        service_ = std::make_unique<LocalAdService>(engine(), settings, 1);
        service_->OnInterstitialHiddenEvent +=
            adsdk::MediationSdk::AdEvent::Entry::Of(&endings_, &Endings::Hidden);
        service_->OnRewardedAdHiddenEvent +=
            adsdk::MediationSdk::AdEvent::Entry::Of(&endings_, &Endings::Hidden);
        service_->OnRewardedAdReceivedRewardEvent +=
            adsdk::MediationSdk::RewardEvent::Entry::Of(&endings_, &Endings::Reward);
        service_->SetSdkKey(std::string(86, 'k'));
        service_->InitializeSdk();
        Frames(1);

        Object& o = Staged("Ads");
        card_ = &engine().CreateObject("Card", &o);
        auto label = [&](const char* name) {
            return &engine().CreateObject(name, card_).AddComponent<engine::Label>();
        };
        adCard_ = &o.AddComponent<AdCard>();
        adCard_->card = card_;
        adCard_->titleLabel = label("Title");
        adCard_->countdownLabel = label("Countdown");
        adCard_->closeLabel = label("Close");
        banner_ = &engine().CreateObject("Banner", &o);
        adCard_->banner = banner_;
        // Activation comes last, when the card object, the three labels and the banner are already
        // assigned to the component.
        o.SetActive(true);
    }
    // The card is destroyed while the service still exists, and the service goes before the
    // listener it points to. The result of Find is dereferenced, so an "/Ads" object must exist
    // here even if a test has destroyed the first one.
    ~AdCardTest() override {
        engine().DestroyImmediate(*engine().Find("/Ads"));
        service_.reset();
    }

    // Loads and shows one ad of the unit; the card sees it in the frame after the show.
    void Show(const char* unit) {
        // The comparison is made on a string, because comparing the two char pointers would test
        // addresses and not text.
        if (std::string(unit) == kRewarded) {
            service_->LoadRewardedAd(unit);
            Frames(1);
            service_->ShowRewardedAd(unit);
        } else {
            service_->LoadInterstitial(unit);
            Frames(1);
            service_->ShowInterstitial(unit);
        }
        // This half second does not come off the countdown: the card appears with the full two
        // seconds left.
        Frames(1, 0.5f);
    }
    // The name must be one of the labels made in the constructor, since neither the object nor its
    // label is checked for null.
    std::string Text(const char* name) {
        return engine().Find(std::string("/Ads/Card/") + name)->GetComponent<engine::Label>()->text;
    }

    std::unique_ptr<LocalAdService> service_;
    // Declared after the service, so by member order alone it would be destroyed first. The
    // explicit reset in the destructor turns that round.
    Endings endings_;
    Object* card_ = nullptr;
    Object* banner_ = nullptr;
    AdCard* adCard_ = nullptr;
};

TEST_F(AdCardTest, NothingShowsWhileNoAdIsOnScreen) {
    Frames(5);
    EXPECT_FALSE(card_->activeSelf());
    EXPECT_FALSE(banner_->activeSelf());
    EXPECT_FALSE(adCard_->isShowing);
}

TEST_F(AdCardTest, AnInterstitialShowsTheCardWithItsCountdownInRealTime) {
    engine().time().timeScale = 0;  // ads run while the game is paused
    Show(kInterstitial);
    EXPECT_TRUE(card_->activeSelf());
    EXPECT_EQ(adCard_->shownFormat, "interstitial");
    EXPECT_EQ(Text("Title"), "Advert");
    EXPECT_EQ(Text("Countdown"), "Ends in 2");
    Frames(1, 0.5f);
    // The countdown loses the real frame time although the time scale is 0: 2 - 0.5 = 1.5.
    EXPECT_DOUBLE_EQ(adCard_->timeLeft, 1.5);
    Frames(1, 0.75f);
    // 1.5 - 0.75 leaves 0.75 s, which still reads as 1 and not 0. The next 0.75 s brings it to
    // exactly zero, and the button text changes from Skip to Close.
    EXPECT_EQ(Text("Countdown"), "Ends in 1");
    EXPECT_EQ(Text("Close"), "Skip");
    Frames(1, 0.75f);
    EXPECT_EQ(Text("Close"), "Close");
    adCard_->Close();
    Frames(2);
    EXPECT_EQ(endings_.heard, std::vector<std::string>{std::string("hidden ") + kInterstitial});
    EXPECT_FALSE(card_->activeSelf());
    EXPECT_FALSE(adCard_->isShowing);
}

TEST_F(AdCardTest, ARewardedVideoPaysOnlyWhenClosedAfterTheCountdown) {
    Show(kRewarded);
    EXPECT_EQ(Text("Title"), "Rewarded video");
    EXPECT_EQ(Text("Close"), "Skip (no reward)");
    // The full two seconds are still left, so the ad ends with a hidden event and no reward.
    adCard_->Close();  // early
    Frames(2);
    EXPECT_EQ(endings_.heard, std::vector<std::string>{std::string("hidden ") + kRewarded});
    EXPECT_FALSE(card_->activeSelf());

    endings_.heard.clear();
    Show(kRewarded);
    EXPECT_DOUBLE_EQ(adCard_->timeLeft, 2);  // a new ad starts a new countdown
    // Four frames of 0.5 s use up the two seconds exactly. The ad stays up until Close, and the
    // reward is then reported before the hidden event.
    Frames(4, 0.5f);
    EXPECT_EQ(Text("Countdown"), "Reward earned");
    adCard_->Close();
    Frames(2);
    EXPECT_EQ(endings_.heard, (std::vector<std::string>{std::string("reward ") + kRewarded,
                                                        std::string("hidden ") + kRewarded}));
}

TEST_F(AdCardTest, TheConsoleEndingTheAdHidesTheCard) {
    Show(kInterstitial);
    std::string error;
    // Ends the ad from the service's side, so the card has to notice by itself that nothing is on
    // screen any more.
    ASSERT_TRUE(service_->FinishShownAd(error)) << error;
    Frames(2);
    EXPECT_FALSE(card_->activeSelf());
    adCard_->Close();  // nothing left to close: only noted
    EXPECT_TRUE(Warnings().empty());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(AdCardTest, AnAdThatFailsToDisplayNeverShowsTheCard) {
    // Set before the show, because it applies to the next display attempt.
    service_->FailNextDisplay();
    Show(kInterstitial);
    EXPECT_FALSE(card_->activeSelf());
}

TEST_F(AdCardTest, TheStripFollowsTheBanner) {
    service_->CreateBanner(kBanner, adsdk::BannerPosition::BottomCenter);
    Frames(2);
    service_->ShowBanner(kBanner);
    Frames(1);
    EXPECT_TRUE(banner_->activeSelf());
    EXPECT_TRUE(adCard_->bannerShown);
    service_->HideBanner(kBanner);
    Frames(1);
    EXPECT_FALSE(banner_->activeSelf());
}

TEST_F(AdCardTest, TheUiKeepsTheBannersStripFreeOnlyWhileItShows) {
    // The strip is 80 high and centred 40 above the bottom edge, so it covers y from 0 to 80. That
    // is where the 80 expected below comes from.
    auto& strip = banner_->AddComponent<engine::RectTransform>();
    strip.anchor = {0.5f, 0};
    strip.offset = {0, 40};
    strip.size = {728, 80};
    strip.safeArea = false;
    service_->CreateBanner(kBanner, adsdk::BannerPosition::BottomCenter);
    Frames(2);
    // A banner that is created but not yet shown takes no room.
    EXPECT_EQ(engine::UiSafeArea::Rect(), engine::RectTransform::ReferenceScreen());
    service_->ShowBanner(kBanner);
    Frames(1);
    EXPECT_FLOAT_EQ(engine::UiSafeArea::adStrip(), 80);
    EXPECT_FLOAT_EQ(engine::UiSafeArea::Rect().min.y, 80);
    // The card of the scene before handing the strip back does not uncover the banner for long.
    engine::UiSafeArea::SetAdStrip(0);
    Frames(1);
    EXPECT_FLOAT_EQ(engine::UiSafeArea::adStrip(), 80);
    service_->HideBanner(kBanner);
    Frames(1);
    EXPECT_FLOAT_EQ(engine::UiSafeArea::adStrip(), 0);
    service_->ShowBanner(kBanner);
    Frames(1);
    engine().DestroyImmediate(*engine().Find("/Ads"));  // the card gone gives the strip back
    EXPECT_FLOAT_EQ(engine::UiSafeArea::adStrip(), 0);
    Staged("Ads");  // for the fixture's own clean-up
}

TEST_F(AdCardTest, WithoutALocalAdServiceTheCardStaysHidden) {
    Show(kInterstitial);
    ASSERT_TRUE(card_->activeSelf());
    // The service disappears while its ad is on screen. The reset in the fixture's destructor then
    // finds an empty pointer and does nothing.
    service_.reset();
    Frames(1);
    EXPECT_FALSE(card_->activeSelf());
}

}  // namespace
