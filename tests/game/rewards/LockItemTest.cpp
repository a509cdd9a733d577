/*
 * Exercises lock items together with the wallet that lists, numbers, prices and sells them. An
 * item is initialised in two calls: the first only reads its state, the second stores it, shows
 * the lock and may make the item current. For a listed item the wallet's start normally makes the
 * first call and activation the second, so the order of Wallet() and SetActive(true) matters in
 * these tests. The wallet holds one current item, on which its dialogs, overlays and purchases
 * act. Results are read from the item, the wallet's panels and labels, the settings store and the
 * captured log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/rewards/RewardsFixture.h"

using game::LockItem;
using game::RewardedVideoController;
using game::TypeOfLock;
using testing_support::FakeAds;

namespace {

class LockItemTest : public testing_support::RewardsFixture {
protected:
    // These overlays belong to the wallet and serve the items that use the global lock. A local
    // item shows its own localLockUI instead.
    bool SimpleOverlay() const { return wallet->simpleLockUI->activeSelf(); }
    bool ShopOverlay() const { return wallet->shopLockUI->activeSelf(); }
    bool Has(const std::string& text) const { return engine::Log::Contains(text); }
};

TEST_F(LockItemTest, FreshInstallLocksWithTheOverlayOrOpensWithoutLockOnStart) {
    struct Case {
        TypeOfLock type;
        bool lockOnStart;
        bool global;
    };
    const Case cases[] = {{TypeOfLock::Simple, true, true},  {TypeOfLock::Shop, true, true},
                          {TypeOfLock::Simple, false, true}, {TypeOfLock::Shop, false, true},
                          {TypeOfLock::Simple, true, false}, {TypeOfLock::Shop, false, false}};
    for (const Case& c : cases) {
        // Every case uses the key lockitem_2, so without a fresh install the value stored by one
        // case would decide the next.
        FreshInstall();
        LockItem& item = Item("Car", c.type, c.lockOnStart, c.global);
        // The wallet's start makes the item's first initialising call, and the activation below
        // makes the second.
        Wallet([&](RewardedVideoController& w) { w.lockItems = {&item}; });
        item.object().SetActive(true);
        const bool shown = c.global ? (c.type == TypeOfLock::Shop ? ShopOverlay() : SimpleOverlay())
                                    : item.localLockUI->activeSelf();
        const std::string where = std::to_string(static_cast<int>(c.type)) + " lockOnStart " +
                                  std::to_string(c.lockOnStart) + " global " +
                                  std::to_string(c.global);
        EXPECT_EQ(item.available, !c.lockOnStart) << where;
        EXPECT_EQ(shown, c.lockOnStart) << where;
        // The default of -1 tells a stored 0 (locked) from a key that was never written.
        EXPECT_EQ(store->GetInt("lockitem_2", -1), c.lockOnStart ? 0 : 1) << where;
    }
}

TEST_F(LockItemTest, ListedItemsAreNumberedFromTwoAndKeyedByTheirIndex) {
    std::vector<LockItem*> items;
    for (const char* name : {"A", "B", "C"}) {
        items.push_back(&Item(name, TypeOfLock::Simple, true, false));
        // A wrong index on purpose: being listed replaces it with the position plus 2.
        items.back()->itemIndex = 40;
    }
    // Position 1 plus 2 gives key 3, so this opens B alone.
    store->SetInt("lockitem_3", 1);
    Wallet([&](RewardedVideoController& w) { w.lockItems = {items[0], items[1], items[2]}; });
    for (LockItem* item : items) {
        item->object().SetActive(true);
    }
    EXPECT_EQ(items[0]->itemIndex, 2);
    EXPECT_EQ(items[1]->itemIndex, 3);
    EXPECT_EQ(items[2]->itemIndex, 4);
    EXPECT_FALSE(items[0]->available);
    EXPECT_TRUE(items[1]->available);
    EXPECT_FALSE(items[2]->available);
    // The exact key list also shows that nothing was saved under the replaced index 40.
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"lockitem_2", "lockitem_3", "lockitem_4"}));
    EXPECT_EQ(store->GetInt("lockitem_4", -1), 0);
}

TEST_F(LockItemTest, GeneratedShopPricesNeverGoBelowZero) {
    // Positions 0 to 5 with base 2000 and free 500; the formula gives -500 at position 0.
    const int expected[] = {0, 1250, 4500, 10000, 17500, 27000};
    std::vector<LockItem*> items;
    for (int p = 0; p < 6; ++p) {
        items.push_back(&Item("Shop" + std::to_string(p), TypeOfLock::Shop, true, false));
    }
    // A simple item in the same list takes no part in pricing: it keeps its price of 100 and stays
    // out of shopItems, which counts six.
    LockItem& simple = Item("Simple", TypeOfLock::Simple, true, false);
    Wallet([&](RewardedVideoController& w) {
        w.autogenerateShopPrices = true;
        w.lockItems.assign(items.begin(), items.end());
        w.lockItems.push_back(&simple);
    });
    for (int p = 0; p < 6; ++p) {
        EXPECT_EQ(items[p]->price, expected[p]) << "position " << p;
    }
    EXPECT_EQ(simple.price, 100);
    EXPECT_EQ(wallet->shopItems.size(), 6u);

    // Buying the free first item leaves the balance as it was.
    items[0]->object().SetActive(true);
    // 40 - 0 leaves 40. With the unclamped price of -500 the purchase would have raised the
    // balance to 540.
    wallet->currency = 40;
    items[0]->ShowLockDialog();
    wallet->ShopLockDialogYes();
    EXPECT_TRUE(items[0]->available);
    EXPECT_EQ(wallet->currency, 40);
}

TEST_F(LockItemTest, PositionWithoutAMultiplierKeepsItsPriceAndIsReported) {
    LockItem& a = Item("A", TypeOfLock::Shop, true, false);
    LockItem& b = Item("B", TypeOfLock::Shop, true, false);
    b.price = 777;
    Wallet([&](RewardedVideoController& w) {
        w.autogenerateShopPrices = true;
        // Too short for the second item: position 0 is still priced, at 0, while position 1 finds
        // no entry and keeps the 777 set above.
        w.itemsRewardMultiplier = {1, 2};
        w.lockItems = {&a, &b};
    });
    EXPECT_EQ(a.price, 0);
    EXPECT_EQ(b.price, 777);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("lockItems[1]"), std::string::npos);
}

TEST_F(LockItemTest, BuyingWithTheExactBalanceLeavesZero) {
    LockItem& car = Item("Car", TypeOfLock::Shop, true);
    car.price = 300;
    // One below the price, so the first attempt is refused. Adding 1 then makes exactly 300, and
    // 300 - 300 leaves 0.
    store->SetInt("shopcurrency", 299);
    Wallet([&](RewardedVideoController& w) { w.lockItems = {&car}; });
    car.object().SetActive(true);
    EXPECT_EQ(wallet->currentLockItemPriceLabel->text, "300");
    EXPECT_EQ(wallet->buyPriceLabel->text, "-300");
    EXPECT_TRUE(ShopOverlay());
    car.ShowLockDialog();
    EXPECT_TRUE(wallet->shopLockDialogUI->activeSelf());
    // Played() hands over the sounds heard so far and empties the list, so each later check sees
    // only its own attempt.
    Played();

    wallet->ShopLockDialogYes();  // one short
    EXPECT_EQ(Played(), std::vector<std::string>{"Deny"});
    EXPECT_TRUE(wallet->shopLockDialogUI->activeSelf());
    EXPECT_FALSE(car.available);
    EXPECT_EQ(wallet->currency, 299);

    // The index -1 applies no multiplier, so exactly 1 is added.
    wallet->AddCurrency(1, -1);
    wallet->ShopLockDialogYes();
    EXPECT_EQ(Played(), std::vector<std::string>{"Success"});
    EXPECT_FALSE(wallet->shopLockDialogUI->activeSelf());
    EXPECT_TRUE(car.available);
    EXPECT_FALSE(ShopOverlay());
    EXPECT_EQ(wallet->currency, 0);
    EXPECT_EQ(store->GetInt("shopcurrency", -1), 0);
    EXPECT_EQ(wallet->currencyLabel->text, "0");
    EXPECT_EQ(store->GetInt("lockitem_2"), 1);
    EXPECT_EQ(wallet->currentLockItem.Get(), &car) << "closing the shop dialog keeps it current";
}

TEST_F(LockItemTest, RewardedVideoOpensTheCurrentSimpleItem) {
    FakeAds& ads = Ads();
    LockItem& car = Item("Car", TypeOfLock::Simple, true);
    Wallet([&](RewardedVideoController& w) { w.lockItems = {&car}; });
    car.object().SetActive(true);
    EXPECT_TRUE(SimpleOverlay());
    EXPECT_TRUE(multiplierPanel->activeSelf());
    EXPECT_EQ(wallet->multiplierLabel->text, "1.25");
    car.ShowLockDialog();
    // Confirming asks for the video, and PayOut then delivers the completion that unlocks the
    // item.
    wallet->SimpleLockDialogYes();
    ads.PayOut();
    EXPECT_TRUE(car.available);
    EXPECT_EQ(store->GetInt("lockitem_2"), 1);
    EXPECT_FALSE(SimpleOverlay());
    EXPECT_FALSE(wallet->simpleLockDialogUI->activeSelf());
    // The item's re-initialisation ran at the same payout while it was current.
    EXPECT_TRUE(Has("2 GlobalLocks at the same time!"));
}

TEST_F(LockItemTest, VideoFromTheRewardDialogNeverOpensASimpleItem) {
    FakeAds& ads = Ads();
    LockItem& car = Item("Car", TypeOfLock::Simple, true);
    Wallet([&](RewardedVideoController& w) { w.lockItems = {&car}; });
    car.object().SetActive(true);
    ASSERT_EQ(wallet->currentLockItem.Get(), &car);
    // The car is current and opens by video too, so a payout meant for the reward dialog could be
    // mistaken for its unlock. It has to stay locked, in memory and in the store.
    wallet->ShowRewardDialog(game::TypeOfReward::Video);
    wallet->RewardDialogYes();
    ads.PayOut();
    EXPECT_FALSE(car.available);
    EXPECT_EQ(store->GetInt("lockitem_2"), 0);
    EXPECT_TRUE(SimpleOverlay());
}

TEST_F(LockItemTest, DisablingAnyItemClearsTheCurrentOne) {
    LockItem& current = Item("Current", TypeOfLock::Simple, true);
    LockItem& other = Item("Other", TypeOfLock::Shop, true, false);
    Wallet([&](RewardedVideoController& w) { w.lockItems = {&current, &other}; });
    current.object().SetActive(true);
    other.object().SetActive(true);
    ASSERT_EQ(wallet->currentLockItem.Get(), &current);
    // This item is local and not the current one, yet disabling it empties the wallet's slot and
    // hides the multiplier panel.
    other.SetEnabled(false);
    EXPECT_FALSE(wallet->currentLockItem);
    EXPECT_FALSE(multiplierPanel->activeSelf());
    EXPECT_FALSE(ShopOverlay());
    // Its pending unlock went with it.
    EXPECT_EQ(game::AdsManager::OnRewardedVideoShown.Count(), 4u + 1u);
}

TEST_F(LockItemTest, SecondGlobalItemIsRefused) {
    LockItem& first = Item("First", TypeOfLock::Simple, true);
    LockItem& second = Item("Second", TypeOfLock::Shop, true);
    Wallet([&](RewardedVideoController& w) { w.lockItems = {&first, &second}; });
    first.object().SetActive(true);
    // Drops what the first activation logged, so the check below sees the second one alone.
    engine::Log::ClearCapture();
    second.object().SetActive(true);
    EXPECT_EQ(Errors(), std::vector<std::string>{"2 GlobalLocks at the same time!"});
    EXPECT_EQ(wallet->currentLockItem.Get(), &first);
    // The refused item is a shop item, so an empty price label shows that it was turned away
    // before the shop display was filled.
    EXPECT_EQ(wallet->buyPriceLabel->text, "");
}

TEST_F(LockItemTest, ClosingTheSimpleDialogForgetsOnlyALocalItem) {
    LockItem& global = Item("Global", TypeOfLock::Simple, true);
    LockItem& local = Item("Local", TypeOfLock::Simple, true, false);
    Wallet([&](RewardedVideoController& w) { w.lockItems = {&global, &local}; });
    global.object().SetActive(true);
    wallet->CloseSimpleLockDialog();
    EXPECT_EQ(wallet->currentLockItem.Get(), &global);
    // Empties the slot, so that the local item's dialog can make that item the current one.
    wallet->ClearLockItem();
    local.object().SetActive(true);
    local.ShowLockDialog();
    EXPECT_EQ(wallet->currentLockItem.Get(), &local);
    EXPECT_TRUE(wallet->simpleLockDialogUI->activeSelf());
    // The same call that kept the global item now empties the slot, because the current item is
    // local.
    wallet->CloseSimpleLockDialog();
    EXPECT_FALSE(wallet->currentLockItem);
}

TEST_F(LockItemTest, UnlistedItemTakesPartFromItsSecondEnabling) {
    // The list is empty here, so nothing numbers the item or makes its first initialising call.
    Wallet();
    LockItem& car = Item("Car", TypeOfLock::Shop, true);
    car.itemIndex = 3;
    // This enabling is only the first call: it reads the state, but takes no slot, shows no
    // overlay and writes no key.
    car.object().SetActive(true);
    EXPECT_FALSE(wallet->currentLockItem);
    EXPECT_FALSE(ShopOverlay());
    EXPECT_FALSE(store->HasKey("lockitem_3"));
    car.object().SetActive(false);
    // The second call, which does all three.
    car.object().SetActive(true);
    EXPECT_EQ(wallet->currentLockItem.Get(), &car);
    EXPECT_TRUE(ShopOverlay());
    // The lookup is one below the item index: index 3 shows 1.25, the third of the default
    // multipliers 1, 1.25, 1.25, 2, 3, 4, 5.
    EXPECT_EQ(wallet->multiplierLabel->text, "1.25");
    EXPECT_EQ(store->GetInt("lockitem_3", -1), 0);
}

TEST_F(LockItemTest, DebugSwitchesEveryListedItemOff) {
    LockItem& a = Item("A", TypeOfLock::Simple, true);
    LockItem& b = Item("B", TypeOfLock::Shop, false, false);
    a.object().SetActive(true);  // enabled before the controller: its list step fully initialises
    Wallet([&](RewardedVideoController& w) {
        w.debug = true;
        w.lockItems = {&a, &b};
    });
    // The wallet has already disabled b's component, so activating the object makes no second
    // initialising call.
    b.object().SetActive(true);
    EXPECT_FALSE(a.enabled());
    EXPECT_FALSE(b.enabled());
    EXPECT_FALSE(wallet->currentLockItem);
    EXPECT_FALSE(SimpleOverlay());
    EXPECT_EQ(store->GetInt("lockitem_2", -1), 0);
    EXPECT_FALSE(store->HasKey("lockitem_3"));  // only read: it never got its second call
    EXPECT_EQ(wallet->currency, 999999);
}

TEST_F(LockItemTest, OutOfRangeIndexOrMissingObjectsAreReportedAndChangeNothing) {
    Wallet();
    LockItem& zero = Item("Zero", TypeOfLock::Simple, true);
    zero.object().SetActive(true);
    LockItem& past = Item("Past", TypeOfLock::Shop, true);
    // Seven multipliers, looked up one below the index, serve indexes 1 to 7. So 8 is the first
    // past the end, and 0 falls just before the start.
    past.itemIndex = 8;
    past.object().SetActive(true);
    for (LockItem* item : {&zero, &past}) {
        // Cleared for each item, so that exactly one error can be expected from each refusal.
        engine::Log::ClearCapture();
        wallet->SetLockItem(item);
        ASSERT_EQ(Errors().size(), 1u) << item->itemIndex;
        EXPECT_NE(Errors()[0].find("itemIndex " + std::to_string(item->itemIndex)),
                  std::string::npos);
        EXPECT_FALSE(wallet->currentLockItem);
        EXPECT_FALSE(multiplierPanel->activeSelf());
        EXPECT_EQ(wallet->multiplierLabel->text, "");
    }

    engine::Log::ClearCapture();
    wallet->currency = 500;
    // With no item to buy, the confirmation ends at the error: no debit, and neither the success
    // nor the deny sound.
    wallet->ShopLockDialogYes();
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("no current lock item"), std::string::npos);
    EXPECT_EQ(wallet->currency, 500);
    EXPECT_TRUE(Played().empty());
}

TEST_F(LockItemTest, ItemWithoutAControllerIsReportedAndBuysNothing) {
    LockItem& car = Item("Car", TypeOfLock::Shop, true);
    car.itemIndex = 5;
    car.object().SetActive(true);
    // Off and on again makes the second initialising call, which finds no wallet to make the item
    // current in.
    car.object().SetActive(false);
    car.object().SetActive(true);
    car.Buy();
    car.ShowLockDialog();
    EXPECT_FALSE(car.available);
    // The locked state is still stored, as that needs the settings store and no wallet.
    EXPECT_EQ(store->GetInt("lockitem_5", -1), 0);
    const auto errors = Errors();
    // Fully initialised (it cannot become current) and the purchase.
    ASSERT_EQ(errors.size(), 2u);
    for (const std::string& e : errors) {
        EXPECT_NE(e.find("lockitem_5"), std::string::npos) << e;
    }
}

// The debit and the unlock of a purchase are one transaction, and one failure of it is a
// purchase not saved as a whole: both are pending, neither claimed saved.
TEST_F(LockItemTest, APurchaseIsOneTransactionOfTheDebitAndTheUnlock) {
    LockItem& car = Item("Car", TypeOfLock::Shop, true);
    car.price = 300;
    store->SetInt("shopcurrency", 1000);
    Wallet([&](RewardedVideoController& w) { w.lockItems = {&car}; });
    car.object().SetActive(true);

    std::vector<std::string> steps;
    bool fail = false;
    // Records the name of each step. Returning false fails that step, which happens only for the
    // debit and only while fail is set.
    store->SetFaultHook([&](const std::string& step) {
        steps.push_back(step);
        return !(fail && step == "write shopcurrency");
    });
    car.ShowLockDialog();
    wallet->ShopLockDialogYes();
    // The unlock is written before the debit, and one commit covers both: 1000 - 300 leaves 700.
    EXPECT_EQ(steps,
              (std::vector<std::string>{"write lockitem_2", "write shopcurrency", "commit"}));
    EXPECT_FALSE(store->Unsaved());
    EXPECT_EQ(store->GetInt("shopcurrency"), 700);
    EXPECT_EQ(store->GetInt("lockitem_2"), 1);

    // The second item's purchase fails at the debit: the unlock is not saved without it.
    LockItem& bus = Item("Bus", TypeOfLock::Shop, true);
    bus.price = 100;
    bus.itemIndex = 3;
    // The bus is neither listed nor activated, so its index is set by hand and this call makes it
    // read its state under lockitem_3.
    bus.InitLockItem();
    steps.clear();
    fail = true;
    bus.Buy();
    // No commit follows the failed debit, so the unlock written just before it is not saved
    // either.
    EXPECT_EQ(steps, (std::vector<std::string>{"write lockitem_3", "write shopcurrency"}));
    EXPECT_TRUE(store->Unsaved());
    // The error names the first key of the transaction, although the step that failed was the
    // write of shopcurrency.
    EXPECT_EQ(store->LastWriteError().key, "lockitem_3");
    fail = false;
    // Saves the pending pair together once writing works again: 700 - 100 leaves 600, next to the
    // unlock.
    EXPECT_TRUE(store->Flush());
    EXPECT_EQ(store->GetInt("shopcurrency"), 600);
    EXPECT_EQ(store->GetInt("lockitem_3"), 1);
}

}  // namespace
