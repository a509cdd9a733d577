/*
 * Follows a reward from a claimable item through the dialog to the balance. A claim opens the
 * dialog and makes the item the wallet's current timed one; RewardDialogYes then pays a free
 * reward at once, or asks for a video whose payout arrives through the fake ads. Closing the
 * dialog without confirming withdraws the item. Further tests cover how the video amount grows
 * with owned shop items, and what still works when ads, a waiting item or a display is absent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/SpriteWidget.h"
#include "game/rewards/RewardsFixture.h"
#include "game/rewards/TimeBasedItem.h"

using game::LockItem;
using game::RewardedVideoController;
using game::TimeBasedItem;
using game::TypeOfLock;
using game::TypeOfReward;
using testing_support::FakeAds;

namespace {

class RewardDialogTest : public testing_support::RewardsFixture {
protected:
    // A claimable timed reward of the given type.
    TimeBasedItem& Timed(TypeOfReward type) {
        engine::Object& o = Staged("Timed");
        TimeBasedItem& item = o.AddComponent<TimeBasedItem>();
        item.rewardType = type;
        // Set by hand, so that no test has to sit through the item's waiting time.
        item.available = true;
        item.timeIndicator = &o.AddComponent<engine::SpriteWidget>();
        item.availableEffect = &engine().CreateObject("Effect", &o);
        o.SetActive(true);
        return item;
    }
    // Presses the item's button, as the player does.
    void Claim(TimeBasedItem& item) {
        // Gives the item an update between becoming available and being pressed.
        Frames(1);
        item.ShowUserDialog();
    }
    bool DialogOpen() const { return wallet->rewardDialogUI->activeSelf(); }
};

TEST_F(RewardDialogTest, VideoRewardGrowsWithEveryOwnedShopItem) {
    struct Case {
        int base;
        int owned;
        int reward;
    };
    // Two rows show growth by a quarter of the base for each owned item: 2000 + 2 * 500 = 3000 and
    // 400 + 100 = 500. The other two pin amounts that do not follow a plain quarter: 150 stays put
    // with two owned, and 50 gains 30 from three.
    const Case cases[] = {{2000, 2, 3000}, {150, 2, 150}, {50, 3, 80}, {400, 1, 500}};
    for (const Case& c : cases) {
        // Ownership is stored, so without a fresh install the last case would find the three items
        // of the case before it instead of one.
        FreshInstall();
        std::vector<LockItem*> shop;
        for (int i = 0; i < 3; ++i) {
            shop.push_back(&Item("Shop" + std::to_string(i), TypeOfLock::Shop, true, false));
        }
        for (int i = 0; i < c.owned; ++i) {
            // The item at position i gets index i + 2, so this marks it as owned before the wallet
            // starts and counts.
            store->SetInt("lockitem_" + std::to_string(i + 2), 1);
        }
        Wallet([&](RewardedVideoController& w) {
            w.videoRewardAmount = c.base;
            w.lockItems = {shop[0], shop[1], shop[2]};
        });
        EXPECT_EQ(wallet->videoRewardAmount, c.reward) << c.base;
        EXPECT_EQ(wallet->startVideoRewardAmount, c.base);
        // Whole-number division: a base of 150 gives a free reward of 37.
        EXPECT_EQ(wallet->freeRewardAmount, c.base / 4) << "never grows";
        EXPECT_EQ(wallet->rewardAmountLabel->text, "+" + std::to_string(c.reward));
    }
}

TEST_F(RewardDialogTest, BuyingAThirdShopItemRaisesTheVideoRewardTo3500) {
    std::vector<LockItem*> shop;
    for (int i = 0; i < 3; ++i) {
        shop.push_back(&Item("Shop" + std::to_string(i), TypeOfLock::Shop, true, false));
    }
    store->SetInt("lockitem_2", 1);
    store->SetInt("lockitem_3", 1);
    // Just enough for the third item at its default price of 100, so the purchase leaves 0.
    store->SetInt("shopcurrency", 100);
    Wallet([&](RewardedVideoController& w) { w.lockItems = {shop[0], shop[1], shop[2]}; });
    // The two items stored as owned already count: 2000 + 2 * 500. The purchase below adds the
    // third 500.
    ASSERT_EQ(wallet->videoRewardAmount, 3000);
    shop[2]->object().SetActive(true);
    shop[2]->ShowLockDialog();
    wallet->ShopLockDialogYes();
    EXPECT_EQ(wallet->currency, 0);
    EXPECT_EQ(wallet->videoRewardAmount, 3500);
    EXPECT_EQ(wallet->rewardAmountLabel->text, "+3500");
}

TEST_F(RewardDialogTest, FreeClaimPaysOnceClosesAndPlaysSuccessWithoutAVideo) {
    FakeAds& ads = Ads();
    Wallet();
    TimeBasedItem& item = Timed(TypeOfReward::Free);
    Claim(item);
    EXPECT_TRUE(DialogOpen());
    EXPECT_EQ(wallet->rewardAmountLabel->text, "+500");
    Played();

    wallet->RewardDialogYes();
    EXPECT_EQ(wallet->currency, 500);
    EXPECT_EQ(store->GetInt("shopcurrency"), 500);
    EXPECT_FALSE(DialogOpen());
    EXPECT_FALSE(wallet->currentTimeBasedItem);
    EXPECT_EQ(Played(), std::vector<std::string>{"Success"});
    EXPECT_EQ(ads.rewardedShows, 0);

    // Nothing waits any more: a video paid out later pays nobody.
    wallet->VideoReward();
    ads.PayOut();
    // 500 from the free claim plus one video reward of 2000.
    EXPECT_EQ(wallet->currency, 2500);
}

TEST_F(RewardDialogTest, ClosingWithoutConfirmingWithdrawsTheItem) {
    FakeAds& ads = Ads();
    Wallet();
    TimeBasedItem& item = Timed(TypeOfReward::Video);
    Claim(item);
    EXPECT_EQ(wallet->rewardAmountLabel->text, "+2000");
    wallet->CloseRewardDialog();
    EXPECT_FALSE(DialogOpen());
    // A video shown after the withdrawal must not be credited to the abandoned claim: the balance
    // stays 0 and the item can still be claimed.
    game::AdsManager::ShowRewarded();
    ads.PayOut();
    EXPECT_EQ(wallet->currency, 0);
    EXPECT_TRUE(item.available);
}

TEST_F(RewardDialogTest, VideoConfirmedWithNoneReadyPaysNothingAndStaysOpen) {
    FakeAds& ads = Ads();
    Wallet();
    TimeBasedItem& item = Timed(TypeOfReward::Video);
    Claim(item);
    ads.rewardedReady = false;
    wallet->RewardDialogYes();
    EXPECT_TRUE(DialogOpen());
    EXPECT_EQ(wallet->currency, 0);
    // The item stays current after the failed request, so the same dialog can be confirmed again
    // without a new claim.
    EXPECT_EQ(wallet->currentTimeBasedItem.Get(), &item);

    ads.rewardedReady = true;
    wallet->RewardDialogYes();
    ads.PayOut();
    ads.Close();
    EXPECT_EQ(wallet->currency, 2000);
    EXPECT_FALSE(DialogOpen());
    EXPECT_FALSE(item.available);
}

TEST_F(RewardDialogTest, OnlyTheFirstVideoPlaysSuccessAndEveryCompletionDenies) {
    FakeAds& ads = Ads();
    Wallet();
    TimeBasedItem& item = Timed(TypeOfReward::Video);
    Claim(item);
    Played();
    wallet->RewardDialogYes();
    ads.PayOut();
    ads.Close();
    EXPECT_EQ(Played(), (std::vector<std::string>{"Success", "Deny", "Deny"}));
    EXPECT_EQ(wallet->currency, 2000);

    // The first payout used the item up. Making it available by hand allows a second claim at
    // once.
    item.available = true;
    Claim(item);
    wallet->RewardDialogYes();
    ads.PayOut();
    EXPECT_EQ(wallet->currency, 4000);
    EXPECT_FALSE(DialogOpen());
    // This round has a payout but no Close, and one Deny is heard where the first round, with
    // both, heard two.
    EXPECT_EQ(Played(), std::vector<std::string>{"Deny"});
}

TEST_F(RewardDialogTest, WithoutAFacadeTheVideoIsOnlyLogged) {
    Wallet();
    TimeBasedItem& item = Timed(TypeOfReward::Video);
    Claim(item);
    wallet->RewardDialogYes();
    EXPECT_TRUE(engine::Log::Contains("Video Show"));
    EXPECT_TRUE(DialogOpen());
    EXPECT_EQ(wallet->currency, 0);
}

TEST_F(RewardDialogTest, RewardedVideosDisabledSwitchTheControllerOffButKeepTheWallet) {
    // The ads come before the wallet, which switches its object off at its start when rewarded
    // videos are disabled.
    Ads(false);
    store->SetInt("shopcurrency", 70);
    Wallet();
    EXPECT_FALSE(wallet->object().activeSelf());
    EXPECT_EQ(RewardedVideoController::Instance.Get(), wallet);
    EXPECT_EQ(wallet->currency, 70);
    // The object is inactive, yet Instance still leads to it and the balance is still changed and
    // saved: 70 + 30 = 100.
    wallet->AddCurrency(30, -1);
    EXPECT_EQ(store->GetInt("shopcurrency"), 100);
}

TEST_F(RewardDialogTest, FreeConfirmationWithNoWaitingItemIsReportedAndChangesNothing) {
    Ads();
    LockItem& simple = Item("Car", TypeOfLock::Simple, true);
    Wallet([&](RewardedVideoController& w) { w.lockItems = {&simple}; });
    simple.object().SetActive(true);
    // A current lock item is put in place to show that a free confirmation without a timed item
    // does not fall through to it.
    ASSERT_EQ(wallet->currentLockItem.Get(), &simple);
    wallet->ShowRewardDialog(TypeOfReward::Free);
    Played();
    wallet->RewardDialogYes();
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("free reward"), std::string::npos);
    EXPECT_TRUE(DialogOpen());
    EXPECT_EQ(wallet->currentLockItem.Get(), &simple);
    EXPECT_EQ(wallet->currency, 0);
    EXPECT_TRUE(Played().empty());
}

TEST_F(RewardDialogTest, MissingDisplaysAreReportedAndTheBalanceStillLoads) {
    store->SetInt("shopcurrency", 1234);
    // Empties a single display. The balance has to load, show and save all the same, with the gap
    // reported as an error.
    Wallet([](RewardedVideoController& w) { w.rewardAmountLabel.Reset(); });
    EXPECT_EQ(wallet->currency, 1234);
    EXPECT_EQ(wallet->currencyLabel->text, "1234");
    wallet->AddCurrency(1, -1);
    EXPECT_EQ(store->GetInt("shopcurrency"), 1235);
    EXPECT_FALSE(Errors().empty());
}

}  // namespace
