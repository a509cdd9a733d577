/*
 * Checks that a channel reward reaches the wallet at its exact value when a button's event fires,
 * and that the same reward without a wallet is logged and stores nothing. The fixture registers
 * the components first, because the test looks up the button's type and field by name.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/data/EventCodec.h"
#include "engine/data/Registry.h"
#include "game/rewards/CustomReward.h"
#include "game/rewards/RegisterRewardsComponents.h"
#include "game/rewards/RewardsFixture.h"
#include "game/rewards/TelegramButton.h"
#include "support/LiveScene.h"

namespace {

class CustomRewardTest : public testing_support::RewardsFixture {
protected:
    CustomRewardTest() { game::RegisterRewardsComponents(engine::Registry::Get()); }
};

TEST_F(CustomRewardTest, ChannelRewardCreditsExactlyItsValueWhateverTheMultipliers) {
    // The wallet loads this 10, so the reward makes 10 + 500 = 510. With the multiplier of 3
    // applied it would be 1510.
    store->SetInt("shopcurrency", 10);
    Wallet([](game::RewardedVideoController& w) { w.itemsRewardMultiplier = {3, 3, 3}; });
    engine::Object& o = Staged("Tg");
    o.AddComponent<game::CustomReward>();
    game::TelegramButton& button = o.AddComponent<game::TelegramButton>();
    // Bound as a scene file binds it.
    testing_support::LiveScene ctx;
    engine::Registry::Get()
        .Find("TelegramButton")
        ->FindField("giveRewardEvent")
        ->read(button, nlohmann::json::parse(R"([{"target": "/Tg#CustomReward",
                                                   "op": "GiveCustomReward"}])"),
               ctx);
    o.SetActive(true);
    button.OnClick();
    // One second of frames passes before the check, which gives the button's reward delay time to
    // run out.
    Frames(4, 0.25f);
    EXPECT_EQ(wallet->currency, 510);
    EXPECT_EQ(store->GetInt("shopcurrency"), 510);
    EXPECT_TRUE(engine::Log::Contains("GiveCustomReward value: 500"));
}

TEST_F(CustomRewardTest, WithoutAWalletTheRewardIsReported) {
    engine::Object& o = engine().CreateObject("Reward");
    o.AddComponent<game::CustomReward>().GiveCustomReward(500);
    // Asserted rather than expected, because the next line indexes the first error.
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("500"), std::string::npos);
    EXPECT_FALSE(store->HasKey("shopcurrency"));
}

}  // namespace
