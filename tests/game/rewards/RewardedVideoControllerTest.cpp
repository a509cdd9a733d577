/*
 * Checks the currency balance kept by RewardedVideoController, along with its price check, time
 * formatting, sound source and load event. Wallet() fills the settings store and the controller's
 * fields first and activates the object last, because loading happens on activation. Tests then
 * credit amounts and compare the balance in three places: the field, the stored key and the label
 * text. The load event is static, so its subscribers outlive an engine and are cleared after each
 * test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/data/MemorySettingsStore.h"
#include "engine/ui/Label.h"
#include "game/rewards/RewardedVideoController.h"
#include "support/EngineFixture.h"

using game::RewardedVideoController;

namespace {

const int32_t kMax = 2147483647;
// The minimum is computed because a minus sign before 2147483648 applies to a literal that is
// already too large for a 32-bit int.
const int32_t kMin = -kMax - 1;

class RewardedVideoControllerTest : public testing_support::EngineFixture {
protected:
    RewardedVideoControllerTest() { engine().SetSettings(store); }
    ~RewardedVideoControllerTest() override {
        // A subscriber may capture a test's local variables by reference, so it must not stay in
        // the static event once that test ends.
        RewardedVideoController::OnRewardedVideoControllerLoad.Clear();
    }

    // Without a stored value the key stays absent, which is a different case from a stored 0.
    RewardedVideoController& Wallet(std::optional<int> stored = std::nullopt, bool debug = false) {
        if (stored) {
            store->SetInt("shopcurrency", *stored);
        }
        engine::Object& o = Staged("Wallet");
        label = &engine().CreateObject("Currency", &o).AddComponent<engine::Label>();
        RewardedVideoController& wallet = o.AddComponent<RewardedVideoController>();
        wallet.currencyLabel = label;
        wallet.rewardAmountLabel =
            engine().CreateObject("Amount", &o).AddComponent<engine::Label>();
        wallet.debug = debug;
        // Activation makes the controller load and show its balance, so the label and the debug
        // flag have to be set before this line.
        o.SetActive(true);
        return wallet;
    }
    // The balance, the store and the label agree.
    void ExpectBalance(const RewardedVideoController& wallet, int32_t balance) {
        EXPECT_EQ(wallet.currency, balance);
        // The -1 default makes a key that was never written fail the check for a balance of 0.
        EXPECT_EQ(store->GetInt("shopcurrency", -1), balance);
        EXPECT_EQ(label->text, std::to_string(balance));
    }

    std::shared_ptr<engine::MemorySettingsStore> store =
        std::make_shared<engine::MemorySettingsStore>();
    engine::Label* label = nullptr;
};

TEST_F(RewardedVideoControllerTest, FreshInstallStartsAtZero) {
    RewardedVideoController& wallet = Wallet();
    EXPECT_EQ(RewardedVideoController::Instance.Get(), &wallet);
    EXPECT_EQ(wallet.currency, 0);
    EXPECT_EQ(label->text, "0");
    EXPECT_FALSE(store->HasKey("shopcurrency"));  // loading writes nothing
    EXPECT_EQ(wallet.AddCurrency(20, -1), 20);
    ExpectBalance(wallet, 20);
}

TEST_F(RewardedVideoControllerTest, AddCurrencyScalesByTheVehiclesMultiplier) {
    RewardedVideoController& wallet = Wallet(1000);
    EXPECT_EQ(wallet.currency, 1000);
    struct Case {
        int value;
        int itemIndex;
        int credited;
    };
    // Indices -5, -1 and 7 lie outside the multiplier table and credit the plain value. Negative
    // amounts mirror positive ones: at index 1, 7 credits 8 and -7 credits -8.
    const Case cases[] = {{100, -1, 100}, {100, 0, 100}, {7, 1, 8}, {100, 2, 125}, {100, 6, 500},
                          {100, 7, 100},  {-7, 1, -8},   {0, 3, 0}, {100, -5, 100}};
    int32_t balance = 1000;
    for (const Case& c : cases) {
        EXPECT_EQ(wallet.AddCurrency(c.value, c.itemIndex), c.credited)
            << c.value << " at " << c.itemIndex;
        // One wallet serves all the cases, so the credits add up: 1000, 1100, 1200, 1208, 1333 and
        // so on to 2025.
        balance += c.credited;
        ExpectBalance(wallet, balance);
    }
}

TEST_F(RewardedVideoControllerTest, IntegerMultiplierDropsTheFraction) {
    RewardedVideoController& wallet = Wallet();
    // Index 2 reads as 1 here, yet AddCurrency credits 125 for 100 at that index, so the credit
    // uses the fractional multiplier and not this integer one.
    const int expected[] = {1, 1, 1, 2, 3, 4, 5};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(wallet.GetItemRewardMultiplierByIndex(i), expected[i]) << i;
    }
    // The cut goes toward zero: -1.5 becomes -1, where rounding down would give -2. The shorter
    // table also moves its end, so index 2 is now outside.
    wallet.itemsRewardMultiplier = {2.99f, -1.5f};
    EXPECT_EQ(wallet.GetItemRewardMultiplierByIndex(0), 2);
    EXPECT_EQ(wallet.GetItemRewardMultiplierByIndex(1), -1);
    // Outside the table no multiplier applies.
    EXPECT_EQ(wallet.GetItemRewardMultiplierByIndex(2), 1);
    EXPECT_EQ(wallet.GetItemRewardMultiplierByIndex(-1), 1);
}

TEST_F(RewardedVideoControllerTest, BalanceSaturatesAtTheIntBounds) {
    struct Case {
        int32_t start;
        int value;
        int itemIndex;
        int credited;
        int32_t balance;
    };
    // The credit and the balance are clamped separately. From kMax - 5, adding 10 still returns 10
    // while the balance stops at kMax; at index 6 the scaled credit itself overflows and is
    // returned as kMax. The last case needs no clamp, as kMax + kMin is -1.
    const Case cases[] = {
        {kMax - 5, 10, -1, 10, kMax}, {kMin + 5, -10, -1, -10, kMin},
        {0, kMax, 6, kMax, kMax},     {0, kMin, 6, kMin, kMin},
        {kMax, kMax, 1, kMax, kMax},  {100, 2000000000, 2, kMax, kMax},
        {kMax, kMin, -1, kMin, -1},
    };
    for (const Case& c : cases) {
        RewardedVideoController& wallet = Wallet(c.start);
        EXPECT_EQ(wallet.AddCurrency(c.value, c.itemIndex), c.credited)
            << c.start << " + " << c.value;
        ExpectBalance(wallet, c.balance);
        // The controller goes at once, so the next round's wallet is not a second live one beside
        // it.
        engine().DestroyImmediate(wallet.object());
    }
}

TEST_F(RewardedVideoControllerTest, DebugBalanceIgnoresTheStoreUntilItChanges) {
    RewardedVideoController& wallet = Wallet(40, true);
    EXPECT_EQ(wallet.currency, 999999);
    EXPECT_EQ(label->text, "999999");
    EXPECT_EQ(store->GetInt("shopcurrency"), 40);
    // The first change starts from the debug balance and overwrites the stored 40 with 999999 + 1.
    wallet.AddCurrency(1, -1);
    ExpectBalance(wallet, 1000000);
}

TEST_F(RewardedVideoControllerTest, CanBuyWhenTheBalanceCoversThePrice) {
    RewardedVideoController& wallet = Wallet(300);
    EXPECT_TRUE(wallet.CanBuy(300));
    EXPECT_FALSE(wallet.CanBuy(301));
    EXPECT_TRUE(wallet.CanBuy(-5));
}

TEST_F(RewardedVideoControllerTest, SecondsToTime) {
    struct Case {
        float seconds;
        const char* text;
    };
    // Exactly 3600 still prints as minutes, and hours start just above it. Hours do not roll over
    // into days: 90061 seconds are 25h:01m. For -61 both parts carry a sign, since quotient and
    // remainder are each -1. The huge last value is capped at 2147483647 seconds, which is 596523
    // hours and 14 minutes.
    const Case cases[] = {{59.9f, "0m:59s"},     {61, "1m:01s"},   {3600, "60m:00s"},
                          {3600.5f, "1h:00m"},   {3601, "1h:00m"}, {7199, "1h:59m"},
                          {90061, "25h:01m"},    {0, "0m:00s"},    {-61, "-1m:-01s"},
                          {1e12f, "596523h:14m"}};
    for (const Case& c : cases) {
        EXPECT_EQ(RewardedVideoController::SecondsToTime(c.seconds), c.text) << c.seconds;
    }
}

TEST_F(RewardedVideoControllerTest, OwnFlatSoundSourceIsAddedAtCreation) {
    RewardedVideoController& wallet = Wallet();
    ASSERT_TRUE(wallet.aSource);
    EXPECT_EQ(&wallet.aSource->object(), &wallet.object());
    EXPECT_EQ(wallet.aSource->spatialBlend(), 0);
}

TEST_F(RewardedVideoControllerTest, LoadEventIsRaisedOnceBeforeTheFirstFrame) {
    int raised = 0;
    engine::Object& listener = engine().CreateObject("Listener");
    // Subscribing before the wallet exists shows that activation alone does not raise the event;
    // the first frame does.
    RewardedVideoController::OnRewardedVideoControllerLoad.Subscribe(
        RewardedVideoController::RVLoadedEvent(&listener, "count",
                                               [&raised](engine::Trackable*) { ++raised; }));
    Wallet();
    EXPECT_EQ(raised, 0);
    Frames(1);
    EXPECT_EQ(raised, 1);
    Frames(3);
    EXPECT_EQ(raised, 1);
}

TEST_F(RewardedVideoControllerTest, StoredTextBalanceIsReportedAndReadAsZero) {
    store->SetString("shopcurrency", "plenty");
    RewardedVideoController& wallet = Wallet();
    EXPECT_EQ(wallet.currency, 0);
    // A fatal check, because the next line indexes the first warning.
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_NE(Warnings()[0].find("\"shopcurrency\""), std::string::npos);
}

}  // namespace
