/*
 * Runs the drive controller, MakeGame, against a small hand-built scene and checks a drive from
 * waiting to payout. Scene wires up and activates the objects, Open or Engine starts the drive,
 * Frames advances it, and the end of the fuel or time, or a direct GameOver, finishes it. Fake
 * vehicles supply speed and gear, while an in-memory store and a log of sound plays take the
 * results. The tests cover the distance and countdown modes, the 2D and shared-controller
 * variants, and refuelling.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/Random.h"
#include "engine/data/Assets.h"
#include "engine/data/MemorySettingsStore.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SpriteWidget.h"
#include "game/drive/BestScore.h"
#include "game/drive/FakeVehicle.h"
#include "game/drive/GameUIController.h"
#include "game/drive/Lever.h"
#include "game/drive/MakeGame.h"
#include "game/drive/Rudder.h"
#include "game/frontend/AudioPlayer.h"
#include "game/frontend/ClipLog.h"
#include "game/frontend/SoundFolder.h"
#include "game/rewards/RewardedVideoController.h"
#include "support/EngineFixture.h"

using engine::Label;
using engine::Object;
using game::MakeGame;
using testing_support::FakeVehicle;

namespace {

const int32_t kMax = 2147483647;

// A drive scene: HUD, records, wallet, sound player, a world with two vehicle models, a dummy
// that carries the shared controller, an end panel and the drive controller.
class MakeGameTest : public testing_support::EngineFixture {
protected:
    // Settings, sound backend, volume and screen state are reached through the engine or static
    // calls, so each test starts them from known values. Volume begins at 1, so a later 0 is the
    // scene's doing. The registered Engine clip lasts 0.5 seconds, the start delay expected after
    // Engine().
    MakeGameTest() {
        engine().SetSettings(store);
        engine::AudioBackend::Use(plays);
        engine::AudioListener::SetVolume(1);
        engine::Screen::Reset();
        folder.Add("Engine", 0.5f);
    }
    // Takes the play log out of the static backend, so that sounds after this test do not land in
    // it.
    ~MakeGameTest() override { engine::AudioBackend::Use(nullptr); }

    Label& LabelOn(Object& parent, const std::string& name) {
        return engine().CreateObject(name, &parent).AddComponent<Label>();
    }
    // Vehicles start inactive, so a test can tell which one the drive controller switched on.
    FakeVehicle& Vehicle(const std::string& name, Object* parent) {
        Object& o = engine().CreateObject(name, parent);
        o.SetActive(false);
        return o.AddComponent<FakeVehicle>();
    }

    // configure sets MakeGame's editor values; the scene then runs its first frame.
    MakeGame& Scene(const std::function<void(MakeGame&)>& configure = {}) {
        Object& hudObject = Staged("HUD");
        gear = &LabelOn(hudObject, "Gear");
        distanceLabel = &LabelOn(hudObject, "Distance");
        timer = &LabelOn(hudObject, "Timer");
        score = &LabelOn(hudObject, "Score");
        endScore = &LabelOn(hudObject, "EndScore");
        needle = &engine().CreateObject("Needle", &hudObject);
        gauge = &engine().CreateObject("Fuel", &hudObject).AddComponent<engine::Slider>();
        Object& leverObject = engine().CreateObject("Lever", &hudObject);
        lever = &leverObject.AddComponent<engine::SpriteWidget>();
        lever->sprite = leverOff;
        leverObject.AddComponent<game::Lever>();
        hud = &hudObject.AddComponent<game::GameUIController>();
        hud->gearLabel = gear;
        hud->distanceLabel = distanceLabel;
        hud->speedometerSprite = needle;
        // The higher angle comes first so that the needle moves with speed: 132 at rest, less 4
        // per unit.
        hud->speedometerAngles = {132, -132};

        Object& recordsObject = Staged("Records");
        recordsObject.AddComponent<game::BestScore>();

        Object& walletObject = Staged("Wallet");
        currency = &LabelOn(walletObject, "Currency");
        wallet = &walletObject.AddComponent<game::RewardedVideoController>();
        wallet->currencyLabel = currency;
        wallet->rewardAmountLabel = &LabelOn(walletObject, "RewardAmount");

        Object& audioObject = Staged("Audio");
        game::AudioPlayer& player = audioObject.AddComponent<game::AudioPlayer>();
        player.oneShotSoundsSource = audioObject.AddComponent<engine::SoundSource>();

        // The world and the end panel are missing from the activation loop below: opening a drive
        // has to show the first, ending it the second. The dummy has no parent, so hiding the
        // world does not hide it.
        world = &Staged("World");
        car0 = &Vehicle("Car0", world);
        car1 = &Vehicle("Car1", world);
        dummy = &Vehicle("Dummy", nullptr);
        endPanel = &Staged("EndPanel");

        Object& gameObject = Staged("Game");
        game = &gameObject.AddComponent<MakeGame>();
        game->scene3D = world;
        // Models and speeds are matched by index: opening vehicle 1 activates car1 with a top
        // speed of 90.
        game->carModels = {car0->object(), car1->object()};
        game->itemsSpeed = {60, 90};
        game->carDummy = dummy->object();
        game->scoreUI = score;
        game->endScoreUI = endScore;
        game->endGame = endPanel;
        game->timerLabel = timer;
        game->fuelFill = gauge;
        game->startEngine = engine::SoundClip::Named("Engine");
        game->leverOn = leverOn;
        // Half a tank at 0.25 a unit lasts exactly 2 units of distance; these values are exact in
        // binary, so the fuel can be compared with EXPECT_EQ.
        game->fuel = 0.5f;
        game->factor = 0.25f;
        game->jerrycan = 0.3f;
        game->timeToGameOver = 90;
        gameObject.AddComponent<game::Rudder>();
        // Has to run before activation, since MakeGame takes values such as timeToGameOver and
        // isOneCarController into use while the scene starts.
        if (configure) {
            configure(*game);
        }
        // The game object goes last, so the HUD, records, wallet and sound player are already
        // active when MakeGame wakes.
        for (Object* o : {&hudObject, &recordsObject, &walletObject, &audioObject, &gameObject}) {
            o->SetActive(true);
        }
        Frames(1, kFrame);
        return *game;
    }
    static void Countdown(MakeGame& g) { g.isCollectedItem = true; }

    float TimeScale() { return engine().time().timeScale; }
    // The fallback -999 tells a key that was never saved from one saved as 0.
    int Stored(const std::string& key) { return store->GetInt(key, -999); }

    // Four frames make a second, and 0.25 is exact in binary, so sums of frames reach values such
    // as 0 without rounding.
    static constexpr float kFrame = 0.25f;
    std::shared_ptr<engine::MemorySettingsStore> store =
        std::make_shared<engine::MemorySettingsStore>();
    std::shared_ptr<testing_support::ClipLog> plays = std::make_shared<testing_support::ClipLog>();
    testing_support::SoundFolder folder;
    // The tests tell the two lever sprites apart by pointer, not by their pixels.
    std::shared_ptr<engine::Sprite> leverOff =
        std::make_shared<engine::Sprite>("Off", 1, 1, std::vector<uint8_t>(4, 0));
    std::shared_ptr<engine::Sprite> leverOn =
        std::make_shared<engine::Sprite>("On", 1, 1, std::vector<uint8_t>(4, 255));

    MakeGame* game = nullptr;
    game::GameUIController* hud = nullptr;
    game::RewardedVideoController* wallet = nullptr;

    // The errors of the drive; the fixture's wallet has no lock items, which it reports.
    std::vector<std::string> DriveErrors() const {
        std::vector<std::string> errors;
        for (const std::string& e : Errors()) {
            if (e != "Lock items array is empty!") {
                errors.push_back(e);
            }
        }
        return errors;
    }
    Label* gear = nullptr;
    Label* distanceLabel = nullptr;
    Label* timer = nullptr;
    Label* score = nullptr;
    Label* endScore = nullptr;
    Label* currency = nullptr;
    Object* needle = nullptr;
    engine::Slider* gauge = nullptr;
    engine::SpriteWidget* lever = nullptr;
    Object* world = nullptr;
    Object* endPanel = nullptr;
    FakeVehicle* car0 = nullptr;
    FakeVehicle* car1 = nullptr;
    FakeVehicle* dummy = nullptr;
};

TEST_F(MakeGameTest, WaitsPausedAndSilentWithTheScreenAwake) {
    MakeGame& g = Scene();
    EXPECT_EQ(MakeGame::Instance.Get(), &g);
    EXPECT_EQ(g.ui.Get(), hud);
    EXPECT_EQ(g.leverSprite.Get(), lever);  // handed over by Lever
    EXPECT_EQ(g.object().GetComponent<game::Rudder>()->GS.Get(), &g);
    EXPECT_EQ(TimeScale(), 0);
    EXPECT_TRUE(engine::Screen::NeverSleep());
    EXPECT_EQ(engine::AudioListener::Volume(), 0);
    // A vehicle's speed must add no distance while the drive has not started.
    car0->speed = 4;
    Frames(3, kFrame);
    EXPECT_FALSE(g.isStart);
    EXPECT_EQ(g.currentDistance, 0);
    EXPECT_EQ(gear->text, "");
    EXPECT_TRUE(DriveErrors().empty());
}

TEST_F(MakeGameTest, OpenStartsTheDriveWithThatVehicle) {
    MakeGame& g = Scene();
    car1->speed = 4;
    g.Open(1);
    EXPECT_TRUE(g.isStart);
    EXPECT_EQ(g.itemIndex, 1);
    EXPECT_EQ(g.player.Get(), &car1->object());
    // True only if both the vehicle and its parent world are active, so this covers the two
    // switches at once.
    EXPECT_TRUE(car1->object().activeInHierarchy());
    EXPECT_FALSE(car0->object().activeSelf());
    EXPECT_TRUE(world->activeSelf());
    EXPECT_EQ(g.carController.Get(), car1);
    EXPECT_EQ(car1->maxSpeed, 90);
    EXPECT_EQ(TimeScale(), 1);
    EXPECT_EQ(engine::AudioListener::Volume(), 1);

    g.Close();
    EXPECT_FALSE(world->activeSelf());
    EXPECT_TRUE(g.isStart);  // hiding the world does not stop the drive
}

TEST_F(MakeGameTest, BadVehicleIndexIsReportedAndOpensNothing) {
    MakeGame& g = Scene();
    // One past the last of the two models, and one below the first.
    for (int index : {2, -1}) {
        g.Open(index);
    }
    EXPECT_FALSE(g.isStart);
    EXPECT_FALSE(world->activeSelf());
    ASSERT_EQ(DriveErrors().size(), 2u);
    EXPECT_NE(DriveErrors()[0].find("vehicle index 2"), std::string::npos);
}

TEST_F(MakeGameTest, DistanceModeRunsOnAnEmptyTankAndEndsBelowIt) {
    MakeGame& g = Scene();
    g.Open(0);
    car0->speed = 4;  // 1 unit a frame, 0.25 of the tank
    car0->gear = 1;
    Frames(1, kFrame);
    // Fuel uses this frame's distance; the gear label this frame's speed.
    EXPECT_EQ(g.distance, 1);
    EXPECT_EQ(g.fuel, 0.25f);
    EXPECT_EQ(gauge->value(), 0.25f);
    EXPECT_EQ(distanceLabel->text, "1");
    EXPECT_EQ(endScore->text, "SCORE: 1");
    EXPECT_EQ(g.carSpeed, 4);
    EXPECT_EQ(gear->text, "2");

    Frames(1, kFrame);
    EXPECT_EQ(g.fuel, 0);
    EXPECT_TRUE(g.isStart);
    EXPECT_FALSE(endPanel->activeSelf());

    // At speed 8 a frame covers 2 units and burns 0.5, taking the tank from 0 to -0.5. The saved
    // distance is 1 + 1 + 2 = 4, and the needle stands at 132 - 4 * 8 = 100.
    car0->speed = 8;
    car0->gear = 3;
    Frames(1, kFrame);
    EXPECT_EQ(g.fuel, -0.5f);
    EXPECT_FALSE(g.isStart);
    EXPECT_TRUE(endPanel->activeSelf());
    EXPECT_EQ(endScore->text, "You Earn: 0");
    EXPECT_EQ(TimeScale(), 0);
    EXPECT_EQ(Stored("BestScore"), 4);
    EXPECT_EQ(Stored("shopcurrency"), 0);
    // Speed and gear still update in the frame that ended the drive.
    EXPECT_EQ(g.carSpeed, 8);
    EXPECT_EQ(gear->text, "4");
    EXPECT_EQ(hud->speedometerRotation.z, 100);

    // Once the drive is over, a new vehicle speed is no longer read.
    car0->speed = 20;
    Frames(2, kFrame);
    EXPECT_EQ(g.carSpeed, 8);
    EXPECT_EQ(g.currentDistance, 4);
}

TEST_F(MakeGameTest, DistanceScoreIsTheTruncatedTotalAndEarnsOnlyItems) {
    MakeGame& g = Scene();
    g.Open(1);
    Frames(1, kFrame);
    // One more unit gives 1234.875, which rounding would save as 1235. It also takes the empty
    // tank to -0.25, ending the drive in that frame.
    g.currentDistance = 1233.875f;
    g.fuel = 0;
    car1->speed = 4;
    Frames(1, kFrame);
    EXPECT_FALSE(g.isStart);
    EXPECT_EQ(g.currentDistance, 1234.875f);
    EXPECT_EQ(Stored("BestScore"), 1234);
    EXPECT_EQ(endScore->text, "You Earn: 0");
    EXPECT_EQ(wallet->currency, 0);
}

TEST_F(MakeGameTest, CountdownShowsTheTimeLeftAndEndsTheFrameAfterZero) {
    MakeGame& g = Scene(Countdown);
    EXPECT_EQ(g.timeInSeconds, 90);
    g.Open(0);
    Frames(1, kFrame);
    EXPECT_EQ(timer->text, "01:29");
    EXPECT_EQ(g.minutes, 1);
    EXPECT_EQ(g.seconds, 29);

    // With the first frame these make 360 frames of 0.25, exactly the 90 seconds. The frame that
    // reaches zero still belongs to the drive; the next one finds no time left and ends it.
    Frames(359, kFrame);
    EXPECT_EQ(g.timeInSeconds, 0);
    EXPECT_EQ(timer->text, "00:00");
    EXPECT_TRUE(g.isStart);
    EXPECT_FALSE(endPanel->activeSelf());

    Frames(1, kFrame);
    EXPECT_FALSE(g.isStart);
    EXPECT_TRUE(endPanel->activeSelf());
    EXPECT_EQ(TimeScale(), 0);
    EXPECT_EQ(timer->text, "00:00");
    EXPECT_EQ(Stored("BestScore"), 0);
}

TEST_F(MakeGameTest, CountdownPastZeroKeepsTheSignOfEachPart) {
    MakeGame& g = Scene([](MakeGame& m) {
        m.isCollectedItem = true;
        m.timeToGameOver = 0.5f;
    });
    g.Open(0);
    // One long frame takes 0.5 to -1.5 seconds. Minutes and seconds are truncated towards zero,
    // giving 0 and -1, hence the odd text.
    Frames(1, 2.0f);
    EXPECT_EQ(g.timeInSeconds, -1.5f);
    EXPECT_EQ(timer->text, "00:-01");
    EXPECT_TRUE(g.isStart);
    Frames(1, kFrame);
    EXPECT_FALSE(g.isStart);
}

// Three items at 20 each make 60, which is both the text shown and the best score. The wallet
// alone applies vehicle 1's multiplier: 60 * 1.25 = 75.
TEST_F(MakeGameTest, PayoutShowsItemsTimesRewardAndTheWalletAppliesTheMultiplier) {
    MakeGame& g = Scene(Countdown);
    g.Open(1);  // multiplier 1.25
    for (int i = 0; i < 3; ++i) {
        g.IncraseCountPickUpItems();
    }
    Frames(1, kFrame);
    EXPECT_EQ(score->text, "60");
    g.timeInSeconds = 0;
    Frames(1, kFrame);
    EXPECT_FALSE(g.isStart);
    EXPECT_EQ(endScore->text, "You Earn: 60");
    EXPECT_EQ(wallet->currency, 75);
    EXPECT_EQ(Stored("shopcurrency"), 75);
    EXPECT_EQ(currency->text, "75");
    EXPECT_EQ(Stored("BestScore"), 60);
}

TEST_F(MakeGameTest, EarningsAndScoresSaturateAtTheIntBounds) {
    MakeGame& g = Scene(Countdown);
    g.Open(1);
    g.countPickUpItems = kMax;
    g.IncraseCountPickUpItems();
    EXPECT_EQ(g.countPickUpItems, kMax);
    // At 20 an item, 2^30 items would earn far more than an int holds. The cap has to hold in the
    // score text, and again after the wallet's multiplier of 1.25.
    g.countPickUpItems = 1 << 30;
    Frames(1, kFrame);
    EXPECT_EQ(score->text, "2147483647");
    g.GameOver();
    EXPECT_EQ(endScore->text, "You Earn: 2147483647");
    EXPECT_EQ(Stored("shopcurrency"), kMax);
    EXPECT_EQ(Stored("BestScore"), kMax);
}

TEST_F(MakeGameTest, HugeDistanceSavesTheLargestScore) {
    MakeGame& g = Scene();
    g.Open(0);
    // Far beyond the int range, where a plain float to int conversion is undefined in C++, so the
    // score has to be limited before it is converted.
    g.currentDistance = 1e10f;
    g.GameOver();
    EXPECT_EQ(Stored("BestScore"), kMax);
}

TEST_F(MakeGameTest, SpeedsBelowAThousandthReadAsStanding) {
    MakeGame& g = Scene([](MakeGame& m) { m.fuel = 1000; });
    g.Open(0);
    struct Case {
        float speed;
        float stored;
        float needle;
    };
    // 0.0009 is stored as 0 and leaves the needle at rest, while 0.001 itself already counts. The
    // expected angle is written as a float expression because the comparison is exact.
    const Case cases[] = {{0.0009f, 0, 132}, {0.001f, 0.001f, 132 - 4 * 0.001f}};
    for (const Case& c : cases) {
        car0->speed = c.speed;
        Frames(1, kFrame);
        EXPECT_EQ(g.carSpeed, c.stored);
        EXPECT_EQ(hud->speedometerRotation.z, c.needle);
    }
}

TEST_F(MakeGameTest, TwoDModeStartsGameTimeOnlyWhenTheStartDelayEnds) {
    MakeGame& g = Scene([](MakeGame& m) {
        m.isCollectedItem = true;
        m.is2dMode = true;
        m.delayStart = 0.5f;
    });
    car0->speed = 4;
    g.Open(0);
    EXPECT_EQ(TimeScale(), 0);
    // The delay shrinks although the time scale is 0, so it is counted in unscaled time; scaled
    // time would never let it end.
    Frames(1, kFrame);
    EXPECT_EQ(g.delayStart, 0.25f);
    EXPECT_EQ(TimeScale(), 0);
    Frames(1, kFrame);  // the delay ends: no drive update in this frame
    EXPECT_EQ(TimeScale(), 1);
    EXPECT_EQ(timer->text, "");
    EXPECT_EQ(g.carSpeed, 0);
    Frames(1, kFrame);
    EXPECT_EQ(timer->text, "01:29");
    EXPECT_EQ(g.carSpeed, 4);
}

TEST_F(MakeGameTest, TwoDModeWithoutADelayNeverStartsGameTime) {
    MakeGame& g = Scene([](MakeGame& m) {
        m.isCollectedItem = true;
        m.is2dMode = true;
    });
    g.Open(0);
    // Game time is switched on at the moment a delay runs out, and here there is none. The drive
    // still updates, which is why the timer shows its full 01:30, but with no time passing.
    Frames(20, kFrame);
    EXPECT_EQ(TimeScale(), 0);
    EXPECT_EQ(g.timeInSeconds, 90);
    EXPECT_EQ(timer->text, "01:30");
    EXPECT_TRUE(g.isStart);
}

TEST_F(MakeGameTest, OneControllerModeDrivesEveryModelWithTheDummy) {
    // The shared controller is in place before a vehicle is opened. Open gives it the chosen
    // model's top speed and leaves the model's own controller alone. Its object is active only
    // from the end of the delay until GameOver.
    MakeGame& g = Scene([](MakeGame& m) {
        m.isOneCarController = true;
        m.delayStart = 0.25f;
    });
    EXPECT_EQ(g.carController.Get(), dummy);
    g.Open(1);
    EXPECT_EQ(dummy->maxSpeed, 90);
    EXPECT_EQ(car1->maxSpeed, 0);
    EXPECT_EQ(g.carController.Get(), dummy);
    EXPECT_FALSE(dummy->object().activeSelf());
    Frames(1, kFrame);  // the delay ends
    EXPECT_TRUE(dummy->object().activeSelf());
    g.GameOver();
    EXPECT_FALSE(dummy->object().activeSelf());
}

TEST_F(MakeGameTest, EngineStartsWithTheClipsLengthAsDelayButKeepsTimeAndSoundOff) {
    MakeGame& g = Scene(Countdown);
    g.Engine();
    EXPECT_TRUE(g.isStart);
    EXPECT_EQ(g.delayStart, 0.5f);
    EXPECT_EQ(lever->sprite, leverOn);
    ASSERT_EQ(plays->plays.size(), 1u);
    EXPECT_EQ(plays->plays[0].clip, engine::SoundClip::Named("Engine").get());
    EXPECT_TRUE(plays->plays[0].oneShot);

    g.Engine();  // a second press does nothing
    EXPECT_EQ(plays->plays.size(), 1u);

    // Engine() chooses no vehicle, unlike Open, so the test supplies the controller that the
    // updates after the delay read.
    g.carController.Reset(car0);
    // Two frames use up the 0.5 second delay. Outside 2D mode its end does not start game time, so
    // the four frames after it leave the countdown at 90.
    Frames(2, kFrame);
    EXPECT_EQ(g.delayStart, 0);
    Frames(4, kFrame);
    EXPECT_EQ(TimeScale(), 0);
    EXPECT_EQ(engine::AudioListener::Volume(), 0);
    EXPECT_EQ(g.timeInSeconds, 90);
    EXPECT_EQ(timer->text, "01:30");
}

TEST_F(MakeGameTest, EngineAfterOpenDoesNothing) {
    MakeGame& g = Scene();
    // Open has already started the drive, and Engine() acts only on one that has not started: no
    // sound, no delay, no lever change.
    g.Open(0);
    g.Engine();
    EXPECT_TRUE(plays->plays.empty());
    EXPECT_EQ(g.delayStart, 0);
    EXPECT_EQ(lever->sprite, leverOff);
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(MakeGameTest, EngineClipOutsideTheSoundTableStillSetsTheDelay) {
    MakeGame& g = Scene([](MakeGame& m) {
        // This clip is not in the sound folder, so the player cannot find it by name. The delay
        // still becomes 0.75 because it comes from the clip object itself, and without a leverOn
        // sprite the lever keeps its old one.
        m.startEngine = std::make_shared<engine::SoundClip>("Horn", 0.75f);
        m.leverOn = nullptr;
    });
    g.Engine();
    EXPECT_TRUE(plays->plays.empty());
    EXPECT_TRUE(engine::Log::Contains("Can't find audioclip with name : Horn"));
    EXPECT_EQ(g.delayStart, 0.75f);
    EXPECT_EQ(lever->sprite, leverOff);
}

TEST_F(MakeGameTest, RefuelIsCappedAtAFullTankAndJitteredByATenth) {
    MakeGame& g = Scene();
    // Even the smallest refill, 0.3 - 0.1 = 0.2, would pass a full tank from here, so the result
    // is 1 whatever the random draw.
    g.fuel = 0.95f;
    g.jerrycan = 0.3f;
    g.IncraseFuel();
    EXPECT_EQ(g.fuel, 1);

    // The fixed seed makes the 200 draws repeatable. They have to stay within 0.2 to 0.4, give or
    // take float rounding, and come within 0.02 of both ends, so a narrower spread fails too.
    engine::Random::Seed(11);
    float lowest = 1;
    float highest = 0;
    for (int i = 0; i < 200; ++i) {
        g.fuel = 0;
        g.IncraseFuel();
        lowest = std::min(lowest, g.fuel);
        highest = std::max(highest, g.fuel);
    }
    EXPECT_GE(lowest, 0.2f - 1e-6f);
    EXPECT_LE(highest, 0.4f + 1e-6f);
    EXPECT_LT(lowest, 0.22f);
    EXPECT_GT(highest, 0.38f);

    // The largest refill is 0.4, so a tank at -1 can get no higher than -0.6 and is not lifted to
    // zero first.
    g.fuel = -1;
    g.IncraseFuel();  // no lower limit
    EXPECT_LE(g.fuel, -0.6f);
}

}  // namespace
