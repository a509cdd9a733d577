/*
 * Checks an item that becomes claimable once a period has passed since its last claim, with a
 * manual clock in place of real time. Scene() builds the wallet controller and then the item, and
 * the first frame runs the item's start, which reads the stored claim. Tests move the clock and
 * run a frame, after which the flag, effect, fill and countdown text show the new state. A claim
 * goes from the item's dialog through the controller, which credits the currency and has the claim
 * time stored. Restart() keeps the store and the clock but replaces the engine, so old object
 * pointers are invalid until Scene() runs again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/ui/Label.h"
#include "engine/ui/SpriteWidget.h"
#include "game/rewards/RewardsFixture.h"
#include "game/rewards/TimeBasedItem.h"

using engine::DateTime;
using game::TimeBasedItem;
using game::TypeOfReward;

namespace {

class TimeBasedItemTest : public testing_support::RewardsFixture {
protected:
    TimeBasedItemTest() { clock->Set(At(10, 0)); }

    // Shares its name with the method that moves the clock, so At(At(10, 30)) builds a time and
    // then goes to it.
    static DateTime At(int hour, int minute, int second = 0) {
        return DateTime::FromLocal(2026, 3, 10, hour, minute, second);
    }

    // The scene: the controller, then the item; the first frame runs the item's start.
    TimeBasedItem& Scene(TypeOfReward type = TypeOfReward::Video, float period = 3600,
                         bool available = false) {
        // The controller comes first because the item reports an error if it finds none when it
        // starts.
        Wallet();
        engine::Object& o = Staged("Timed");
        item = &o.AddComponent<TimeBasedItem>();
        item->itemIndex = 1;
        item->rewardType = type;
        item->timeBetweenOperations = period;
        item->available = available;
        indicator = &o.AddComponent<engine::SpriteWidget>();
        item->timeIndicator = indicator;
        effect = &engine().CreateObject("Effect", &o);
        item->availableEffect = effect;
        timer = &engine().CreateObject("Timer", &o).AddComponent<engine::Label>();
        item->timerLabel = timer;
        // The period, reward type and displays are all in place before activation and the first
        // frame, so the start sees the values the test chose.
        o.SetActive(true);
        Frames(1);
        return *item;
    }
    // Moves the clock on and runs a frame.
    void At(const DateTime& time) {
        // Setting the clock alone changes nothing on screen; the item updates its state when a
        // frame runs.
        clock->Set(time);
        Frames(1);
    }
    // Works only while the item is claimable: ShowUserDialog() makes it the controller's current
    // item, and RewardDialogYes() then completes the claim. A waiting item is refused at the first
    // step.
    void ClaimFree() {
        item->ShowUserDialog();
        wallet->RewardDialogYes();
    }
    // Requires the flag and the visible effect together, so a true result also shows that the two
    // agree.
    bool Claimable() const { return item->available && effect->activeSelf(); }

    TimeBasedItem* item = nullptr;
    engine::SpriteWidget* indicator = nullptr;
    engine::Object* effect = nullptr;
    engine::Label* timer = nullptr;
};

TEST_F(TimeBasedItemTest, FirstRunWaitsAFullPeriodAndStoresNothingBeforeAClaim) {
    Scene();
    EXPECT_FALSE(Claimable());
    EXPECT_EQ(timer->text, "60m:00s");
    // One second short of the 3600-second period.
    At(At(10, 59, 59));
    EXPECT_FALSE(Claimable());
    EXPECT_FALSE(store->HasKey("timebaseditem_1"));

    // A restart before the first claim starts the period again.
    Restart();
    // The clock survives Restart(), so it is set before Scene(): with no stored claim, the period
    // counts from the item's start, here 11:00, and ends at 12:00.
    clock->Set(At(11, 0));
    Scene();
    EXPECT_FALSE(Claimable());
    At(At(11, 30));
    EXPECT_FALSE(Claimable());
    EXPECT_EQ(timer->text, "30m:00s");
    At(At(11, 59, 59));
    At(At(12, 0));
    EXPECT_TRUE(Claimable());
    EXPECT_FALSE(timer->object().activeSelf()) << "a claimable video item hides its countdown";
}

TEST_F(TimeBasedItemTest, ClaimAtTenIsClaimableAgainAtElevenAndSurvivesARestart) {
    // Starting out claimable allows a claim at 10:00 without waiting a period first.
    Scene(TypeOfReward::Free, 3600, true);
    ClaimFree();
    EXPECT_EQ(wallet->currency, 500);
    EXPECT_EQ(store->GetString("timebaseditem_1"), At(10, 0).ToBinaryText());

    At(At(10, 30));
    EXPECT_FLOAT_EQ(indicator->fillAmount(), 0.5f);
    EXPECT_EQ(timer->text, "30m:00s");
    // A fraction of a second past 10:30 leaves just under 1800 seconds, and the countdown cuts
    // this to 29m:59s instead of rounding it up.
    clock->Set(DateTime::FromLocal(2026, 3, 10, 10, 30, 0, 5'000'000));
    Frames(1);
    EXPECT_EQ(timer->text, "29m:59s");
    At(At(10, 59, 59));
    EXPECT_FALSE(Claimable());
    At(At(11, 0));
    EXPECT_TRUE(Claimable());
    EXPECT_EQ(timer->text, "FREE!");

    Restart();
    // The clock steps back from 11:00 to 10:45. Counted from the stored claim at 10:00, 2700 of
    // 3600 seconds have passed: a fill of 0.75 with 15 minutes left.
    clock->Set(At(10, 45));
    Scene(TypeOfReward::Free);
    EXPECT_FALSE(Claimable());
    EXPECT_EQ(timer->text, "15m:00s");
    EXPECT_FLOAT_EQ(indicator->fillAmount(), 0.75f);
}

TEST_F(TimeBasedItemTest, StoredClaimAPeriodOldIsClaimableAtOnce) {
    // Exactly one period old, so the end of the period is inclusive. The stored claim also
    // overrides the item's initial unavailable state.
    store->SetString("timebaseditem_1", At(9, 0).ToBinaryText());
    Scene(TypeOfReward::Free);
    EXPECT_TRUE(Claimable());
    EXPECT_EQ(indicator->fillAmount(), 1);
    EXPECT_EQ(timer->text, "FREE!");
}

TEST_F(TimeBasedItemTest, RemainingTimeRightAfterAClaimIsTruncated) {
    struct Case {
        float period;
        const char* text;
    };
    // A quarter second after the claim, 7199.75 and 3599.75 seconds remain, and both lose their
    // fraction.
    const Case cases[] = {{7200, "1h:59m"}, {3600, "59m:59s"}};
    for (const Case& c : cases) {
        Restart();
        clock->Set(At(10, 0));
        Scene(TypeOfReward::Free, c.period, true);
        ClaimFree();
        At(At(10, 0, 0).AddSeconds(0.25));
        EXPECT_EQ(timer->text, c.text) << c.period;
    }
}

TEST_F(TimeBasedItemTest, StoredClaimAfterNowCountsAsClaimedNow) {
    const std::string dayAhead = DateTime::FromLocal(2026, 3, 11, 10, 0, 0).ToBinaryText();
    // All three texts parse as times, so each gives a warning and no error, unlike the unreadable
    // texts tested further down.
    for (const std::string& stored :
         {dayAhead, std::string("-1"), std::string("9223372036854775807")}) {
        Restart();
        clock->Set(At(10, 0));
        store->SetString("timebaseditem_1", stored);
        // Clearing just before Scene() leaves only the messages of this start to be counted.
        engine::Log::ClearCapture();
        // Even an item the editor marks claimable waits out one period from now.
        Scene(TypeOfReward::Video, 3600, true);
        EXPECT_EQ(indicator->fillAmount(), 0) << stored;
        EXPECT_EQ(timer->text, "60m:00s") << stored;
        EXPECT_FALSE(Claimable()) << stored;
        // Filters by the item's key, so unrelated messages do not affect the counts.
        const auto naming = [](const std::vector<std::string>& lines) {
            std::vector<std::string> found;
            for (const std::string& line : lines) {
                if (line.find("timebaseditem_1") != std::string::npos) {
                    found.push_back(line);
                }
            }
            return found;
        };
        EXPECT_EQ(naming(Warnings()).size(), 1u) << stored;
        EXPECT_TRUE(naming(Errors()).empty()) << stored;
        At(At(10, 30));
        EXPECT_EQ(timer->text, "30m:00s") << stored;
        EXPECT_EQ(store->GetString("timebaseditem_1"), stored) << "kept until the next claim";
        At(At(11, 0));
        EXPECT_TRUE(Claimable()) << stored;
    }
}

TEST_F(TimeBasedItemTest, WaitingItemPlaysDenyAndOpensNothing) {
    Scene();
    // Discards sounds recorded while the scene was built, so the next call returns only those of
    // the press.
    Played();
    item->ShowUserDialog();
    EXPECT_EQ(Played(), std::vector<std::string>{"Deny"});
    EXPECT_FALSE(wallet->rewardDialogUI->activeSelf());
    EXPECT_FALSE(wallet->currentTimeBasedItem);
}

TEST_F(TimeBasedItemTest, BadStoredTimeIsReportedAndReadAsNone) {
    // One text is not a number and another is too large for a 64-bit integer. The key exists in
    // each case, which makes this different from having no stored claim.
    for (const char* bad : {"yesterday", "99999999999999999999", ""}) {
        Restart();
        clock->Set(At(10, 0));
        store->SetString("timebaseditem_1", bad);
        engine::Log::ClearCapture();
        Scene(TypeOfReward::Video, 3600, true);
        std::vector<std::string> reported;
        for (const std::string& e : Errors()) {
            if (e.find("timebaseditem_1") != std::string::npos) {
                reported.push_back(e);
            }
        }
        // Exactly one report is required before its text is read, and that report must quote the
        // bad value.
        ASSERT_EQ(reported.size(), 1u) << bad;
        EXPECT_NE(reported[0].find(std::string("\"") + bad + "\""), std::string::npos);
        // As with no stored claim: the editor's state stands and nothing is overwritten.
        EXPECT_TRUE(Claimable()) << bad;
        EXPECT_EQ(store->GetString("timebaseditem_1"), bad);
    }
}

TEST_F(TimeBasedItemTest, WithoutAControllerTheCountdownRunsAndTheButtonIsReported) {
    // Built by hand because Scene() would create a controller. Index and period keep their
    // defaults, so the error names timebaseditem_0, and half an hour fills half the indicator.
    engine::Object& o = Staged("Timed");
    TimeBasedItem& lone = o.AddComponent<TimeBasedItem>();
    lone.timeIndicator = &o.AddComponent<engine::SpriteWidget>();
    lone.availableEffect = &engine().CreateObject("Effect", &o);
    o.SetActive(true);
    Frames(1);
    EXPECT_TRUE(engine::Log::Contains("RewardedVideoController not found!"));
    At(At(10, 30));
    EXPECT_FLOAT_EQ(lone.timeIndicator->fillAmount(), 0.5f);
    // Drops the error from the start, so the single one counted below comes from the press.
    engine::Log::ClearCapture();
    lone.ShowUserDialog();
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("timebaseditem_0"), std::string::npos);
}

// The credit and the claim time are saved together, in one transaction, or neither is.
TEST_F(TimeBasedItemTest, AClaimIsOneTransactionOfTheCreditAndTheClaimTime) {
    Scene(TypeOfReward::Free, 3600, true);
    std::vector<std::string> steps;
    // Installed after Scene(), so only the claim's own steps are recorded. Returning true lets
    // each step go through, as the stored values at the end confirm.
    store->SetFaultHook([&](const std::string& step) {
        steps.push_back(step);
        return true;
    });
    ClaimFree();
    // A single commit after both writes is the point: with a commit between them, a failure could
    // leave the credit saved and the item still claimable.
    EXPECT_EQ(steps,
              (std::vector<std::string>{"write shopcurrency", "write timebaseditem_1", "commit"}));
    EXPECT_EQ(store->GetInt("shopcurrency"), 500);
    EXPECT_EQ(store->GetString("timebaseditem_1"), At(10, 0).ToBinaryText());
}

}  // namespace
