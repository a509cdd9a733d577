/*
 * Clicks a level-load button in a frame-stepped engine and follows what comes of it: the scene
 * switch, the loading overlay with its dots, and the request for an interstitial. The fixture
 * registers a watching ad backend on an object that survives loads, then builds the overlay; each
 * test makes its button with Button(), runs a frame, clicks, and steps further frames. The backend
 * samples the engine and the button at the moment of the request, so the order of work inside
 * OnClick can be checked afterwards. AdsManager keeps static state, so it is reset before and
 * after each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/ui/Label.h"
#include "game/ads/AdsManager.h"
#include "game/ads/IAds.h"
#include "game/frontend/LoadLevelOnClickAsync.h"
#include "game/frontend/LoadingScreen.h"
#include "support/EngineFixture.h"

using game::LoadingScreen;
using game::LoadLevelOnClickAsync;

namespace {

// A registered ad backend that notes what the game was doing when an interstitial was asked for.
class WatchingAds : public game::IAds {
public:
    int interstitials = 0;
    bool loadingAtRequest = false;
    bool animatingAtRequest = false;
    // Empty until Button() fills it. A Ref turns false once its target is destroyed, so a request
    // made after that would record false instead of reading a dead button.
    engine::Ref<LoadLevelOnClickAsync> button;

    void InitAds() override { game::AdsManager::InitAds(*this); }
    void ShowBanner() override {}
    void HideBanner() override {}
    void ShowInterstitial() override {
        // The count adds up, but the two flags are overwritten by each request and so describe the
        // latest one.
        ++interstitials;
        loadingAtRequest = engine::Engine::Get().IsLoading();
        animatingAtRequest = button && button->IsSequenceRunning("LabelUpdate");
    }
    void ShowRewarded(engine::ActionEvent) override {}
    void DisableAds() override {}
    bool IsRewardedAvailable() override { return false; }

    std::unique_ptr<engine::Component> Clone() const override {
        return std::make_unique<WatchingAds>(*this);
    }
    // The cast is unchecked, so the original has to be a WatchingAds.
    void CopyFieldsFrom(const engine::Component& original) override {
        *this = static_cast<const WatchingAds&>(original);
    }
};

class LoadLevelOnClickAsyncTest : public testing_support::EngineFixture {
protected:
    LoadLevelOnClickAsyncTest() {
        game::AdsManager::ResetForTests();
        engine().SetSceneBuilder(
            [](const std::string& name) { return std::make_unique<engine::Scene>(name); });
        engine::Object& adsObject = engine().CreateObject("Ads");
        // The ads object has to outlive the scene switch: the test with two passes calls Button()
        // again after a load, and that writes through ads.
        engine().DontDestroyOnLoad(adsObject);
        adsObject.AddComponent<game::AdsManager>();
        ads = &adsObject.AddComponent<WatchingAds>();
        ads->InitAds();

        // The overlay that survives loads, as the game's first scene sets it up.
        engine::Object& o = Staged("Loading");
        engine::Object& overlay = engine().CreateObject("Overlay", &o);
        engine::Label& label =
            engine().CreateObject("Label", &overlay).AddComponent<engine::Label>();
        screen = &o.AddComponent<LoadingScreen>();
        screen->dontDestroy = true;
        screen->loadingScreen = overlay;
        screen->loadingLabel = label;
        // One dot step lasts as long as the 0.25 s frames the tests run, so one such frame
        // completes one step.
        screen->labelUpdateTime = 0.25f;
        // Switched on last, when the overlay, the label and the step time are all set.
        o.SetActive(true);
    }
    ~LoadLevelOnClickAsyncTest() override { game::AdsManager::ResetForTests(); }

    // With kept false the button goes away with its scene; with kept true it survives the load.
    // The backend then watches the button made last.
    LoadLevelOnClickAsync& Button(const std::string& levelName, bool kept = false) {
        engine::Object& o = engine().CreateObject("Play");
        if (kept) {
            engine().DontDestroyOnLoad(o);
        }
        LoadLevelOnClickAsync& button = o.AddComponent<LoadLevelOnClickAsync>();
        button.levelName = levelName;
        ads->button = button;
        return button;
    }
    const std::string& Text() const { return screen->loadingLabel->text; }

    WatchingAds* ads = nullptr;
    LoadingScreen* screen = nullptr;
};

TEST_F(LoadLevelOnClickAsyncTest, AnEmptyLevelNameDoesNothing) {
    LoadLevelOnClickAsync& button = Button("");
    Frames(1);
    button.OnClick();
    EXPECT_FALSE(engine().IsLoading());
    EXPECT_FALSE(button.IsSequenceRunning("LoadNewLevel"));
    // Extra frames give a late request or a late load the chance to show before the checks.
    Frames(3);
    EXPECT_EQ(ads->interstitials, 0);
    EXPECT_FALSE(screen->isShown);
}

TEST_F(LoadLevelOnClickAsyncTest, TheAdvertIsAskedForOnceTheLoadAndTheDotsAreUnderWay) {
    LoadLevelOnClickAsync& button = Button("City");
    Frames(1);
    button.OnClick();
    // No frame has run since the click, so the request and both samples were made within OnClick
    // itself.
    EXPECT_EQ(ads->interstitials, 1);
    EXPECT_TRUE(ads->loadingAtRequest);
    EXPECT_TRUE(ads->animatingAtRequest);

    Frames(1, 0.25f);  // the loading frame; the scene switches at its end
    EXPECT_EQ(engine().activeScene().name(), "City");
    EXPECT_TRUE(screen->isShown);
    EXPECT_EQ(Text(), "Loading.");
    // With the load over, the next frame hides the overlay and clears the label and the count
    // together.
    Frames(1, 0.25f);
    EXPECT_FALSE(screen->isShown);
    EXPECT_FALSE(screen->loadingScreen->activeSelf());
    EXPECT_EQ(Text(), "Loading");
    EXPECT_EQ(screen->currentPoints, 0);
}

TEST_F(LoadLevelOnClickAsyncTest, ALoadWhileGameTimeIsPausedShowsNoDots) {
    LoadLevelOnClickAsync& button = Button("City");
    Frames(1);
    // At scale 0 a 0.25 s frame adds 0.25 * 0 = 0 s of game time, so the wait for the first dot
    // never ends, while the load itself still completes.
    engine().time().timeScale = 0;
    button.OnClick();
    Frames(1, 0.25f);  // the same loading frame that shows one dot on running game time
    EXPECT_EQ(engine().activeScene().name(), "City");
    EXPECT_TRUE(screen->isShown);
    EXPECT_EQ(Text(), "Loading");
    EXPECT_EQ(screen->currentPoints, 0);
}

TEST_F(LoadLevelOnClickAsyncTest, TheFirstDotStepRunsOnTheButtonAndLaterOnesOnTheScreen) {
    // Kept, so that the button can still be asked about its sequence after "City" has replaced the
    // scene.
    LoadLevelOnClickAsync& button = Button("City", true);
    Frames(1);
    button.OnClick();
    Frames(1, 0.25f);
    EXPECT_EQ(Text(), "Loading.");
    // After one step the chain has changed hands: the button's sequence is over and the screen's
    // is running.
    EXPECT_FALSE(button.IsSequenceRunning("LabelUpdate"));
    EXPECT_TRUE(screen->IsSequenceRunning("LabelUpdate"));
    Frames(1, 0.25f);  // hidden: the chain on the screen stops
    EXPECT_FALSE(screen->IsSequenceRunning("LabelUpdate"));
}

TEST_F(LoadLevelOnClickAsyncTest, TheFirstStepEndsUnfinishedWhenTheButtonsSceneUnloads) {
    screen->labelUpdateTime = 1;  // the load is over long before the first step
    for (const bool buttonSurvives : {true, false}) {
        SCOPED_TRACE(buttonSurvives);
        LoadLevelOnClickAsync& button = Button("City", buttonSurvives);
        // In the second pass the load destroys the button, so the plain reference must not be used
        // after it; the Ref tells whether the object is still there.
        const engine::Ref<engine::Object> buttonObject(button.object());
        Frames(1);
        button.OnClick();
        // Two frames make 0.5 s, half of the 1 s step, so the overlay hides before any dot is due.
        Frames(2, 0.25f);
        ASSERT_FALSE(screen->isShown);
        EXPECT_EQ(static_cast<bool>(buttonObject), buttonSurvives);
        // Hiding ends the chain, also a first step still waiting on a button that survived.
        Frames(2, 0.25f);
        // Four frames of 0.25 s since the click make 1 s, just when the first dot would be due,
        // and the count is still 0.
        EXPECT_EQ(screen->currentPoints, 0);
        EXPECT_EQ(Text(), "Loading");
        EXPECT_FALSE(screen->IsSequenceRunning("LabelUpdate"));
        if (buttonObject) {
            EXPECT_FALSE(button.IsSequenceRunning("LabelUpdate"));
            // A kept button is not removed by the scene switch, so it is destroyed by hand before
            // the next pass makes another.
            engine().DestroyImmediate(*buttonObject);
        }
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(LoadLevelOnClickAsyncTest, AFailedLoadStopsTheDotsAndTheNextLoadCountsFromNone) {
    // A null scene makes the load fail, so "Ctiy" fails while "City" still loads.
    engine().SetSceneBuilder([](const std::string& name) {
        return name == "City" ? std::make_unique<engine::Scene>(name) : nullptr;
    });
    screen->labelUpdateTime = 1;
    LoadLevelOnClickAsync& button = Button("Ctiy");
    Frames(1);
    button.OnClick();
    Frames(2, 0.25f);  // the load fails at the end of the first; the overlay hides in the next
    ASSERT_FALSE(screen->isShown);
    EXPECT_NE(engine().activeScene().name(), "Ctiy");
    // Twelve frames make 3 s, three full steps, enough for a chain left running to show itself.
    Frames(12, 0.25f);
    EXPECT_EQ(Text(), "Loading");
    EXPECT_EQ(screen->currentPoints, 0);
    EXPECT_FALSE(screen->IsSequenceRunning("LabelUpdate"));
    EXPECT_FALSE(button.IsSequenceRunning("LabelUpdate"));

    button.levelName = "City";
    button.OnClick();
    // One 0.25 s frame is short of the 1 s step, so a dot here could only come from the chain of
    // the failed load.
    Frames(1, 0.25f);
    EXPECT_TRUE(screen->isShown);
    EXPECT_EQ(Text(), "Loading");
    EXPECT_EQ(screen->currentPoints, 0);
}

}  // namespace
