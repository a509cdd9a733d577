/*
 * Pins the names under which the rewards components, their fields and their operations are reached
 * by string, and calls a few operations through the registry on a live wallet. The fixture
 * registers the components before each test, and the lookups depend on that. The name lists are
 * compared as vectors, so order counts as well as content: adding, renaming or moving a member in
 * the registration means changing the list here too.
 */
#include <gtest/gtest.h>

#include "engine/data/MemorySettingsStore.h"
#include "engine/data/Registry.h"
#include "engine/ui/Label.h"
#include "game/rewards/RegisterRewardsComponents.h"
#include "game/rewards/RewardedVideoController.h"
#include "support/EngineFixture.h"
#include "support/NoScene.h"
#include "support/SchemaNames.h"

using testing_support::FieldNames;
using testing_support::OperationNames;

namespace {

class RegisterRewardsComponentsTest : public testing_support::EngineFixture {
protected:
    RegisterRewardsComponentsTest() { game::RegisterRewardsComponents(engine::Registry::Get()); }
    // The context that each operation call requires. The arguments below are plain numbers, so
    // there is no scene reference to resolve.
    testing_support::NoScene ctx;
};

TEST_F(RegisterRewardsComponentsTest, WalletSchemaHasTheWholeFieldListAndTheWalletOperations) {
    const engine::TypeInfo* info = engine::Registry::Get().Find("RewardedVideoController");
    // Fatal on failure, because info is dereferenced in the rest of the test.
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(FieldNames("RewardedVideoController"),
              (std::vector<std::string>{"debug",
                                        "currentLockItem",
                                        "lockItems",
                                        "autogenerateShopPrices",
                                        "currency",
                                        "itemsRewardMultiplier",
                                        "multiplierLabel",
                                        "currencyLabel",
                                        "currentLockItemPriceLabel",
                                        "buyPriceLabel",
                                        "simpleLockUI",
                                        "simpleLockDialogUI",
                                        "shopLockUI",
                                        "shopLockDialogUI",
                                        "rewardDialogUI",
                                        "rewardAmountLabel",
                                        "videoRewardAmount",
                                        "freeRewardAmount",
                                        "currentTimeBasedItem",
                                        "successSound",
                                        "denySound",
                                        "aSource",
                                        "shopItems",
                                        "startVideoRewardAmount",
                                        "currentRewardType",
                                        "notEnoughLabel",
                                        "firstItemIndex"}));

    // The wallet keeps its balance in the settings, so a store is installed before the wallet goes
    // active. It starts empty, and the balance therefore at 0.
    engine().SetSettings(std::make_shared<engine::MemorySettingsStore>());
    engine::Object& o = Staged("Wallet");
    auto& wallet = o.AddComponent<game::RewardedVideoController>();
    // Of all the displays only the balance label is supplied. The operations called below open no
    // dialog and no overlay.
    wallet.currencyLabel = o.AddComponent<engine::Label>();
    o.SetActive(true);
    // Entry 1 of the multipliers is 1.25, so 7 becomes 8.75 and the whole-number balance keeps 8.
    EXPECT_EQ(info->FindOperation("AddCurrency")->call(wallet, nlohmann::json::array({7, 1}), ctx),
              8);
    // Entries count from 0 here, so 3 picks the fourth default multiplier, which is 2.
    EXPECT_EQ(info->FindOperation("GetItemRewardMultiplierByIndex")
                  ->call(wallet, nlohmann::json::array({3}), ctx),
              2);
    // Depends on the AddCurrency call above: the wallet holds 8, one short of 9.
    EXPECT_EQ(info->FindOperation("CanBuy")->call(wallet, nlohmann::json::array({9}), ctx), false);
    // The defaults, read back as JSON. Exact comparison works because 1.25 has an exact binary
    // form and JSON numbers compare by value, so 1 equals 1.0.
    EXPECT_EQ(info->FindField("itemsRewardMultiplier")->write(wallet),
              (nlohmann::json{1, 1.25, 1.25, 2, 3, 4, 5}));
    // These are only looked up, not called, so this loop proves that they are registered and
    // nothing about their effect.
    for (const char* op : {"SaveCurrency", "UpdateCurrencyUI", "PlaySound"}) {
        EXPECT_NE(info->FindOperation(op), nullptr) << op;
    }
}

TEST_F(RegisterRewardsComponentsTest, WalletHasTheDialogAndLockOperations) {
    const engine::TypeInfo& info = *engine::Registry::Get().Find("RewardedVideoController");
    // The first six are the balance and sound operations that the test above reaches one by one.
    // The dialog, timed-reward and lock operations follow in the order of their registration.
    EXPECT_EQ(OperationNames("RewardedVideoController"),
              (std::vector<std::string>{"AddCurrency",
                                        "GetItemRewardMultiplierByIndex",
                                        "CanBuy",
                                        "SaveCurrency",
                                        "UpdateCurrencyUI",
                                        "PlaySound",
                                        "ShowRewardDialog",
                                        "CloseRewardDialog",
                                        "RewardDialogYes",
                                        "ShowVideoBanner",
                                        "SetTimeBasedItem",
                                        "FreeReward",
                                        "VideoReward",
                                        "SetLockItem",
                                        "ClearLockItem",
                                        "UpdateLockUI",
                                        "CloseLockUI",
                                        "ShowSimpleLockDialog",
                                        "CloseSimpleLockDialog",
                                        "SimpleLockDialogYes",
                                        "ShowShopLockDialog",
                                        "CloseShopLockDialog",
                                        "ShopLockDialogYes"}));
    // The item fields name the registered item types.
    EXPECT_EQ(info.FindField("lockItems")->type, "list<ref:LockItem>");
    // The text after "ref:" is the name under which the item's type is registered, and "list<...>"
    // wraps the same form for several. Renaming a type in the registry therefore has to be
    // followed in these strings.
    EXPECT_EQ(info.FindField("currentTimeBasedItem")->type, "ref:TimeBasedItem");
}

TEST_F(RegisterRewardsComponentsTest, ItemsAndChannelRewardHaveTheirFieldsAndOperations) {
    // Each entry holds a type name, its fields and its operations. CustomReward has an empty field
    // list because it has nothing to set: the amount arrives as the argument of GiveCustomReward.
    testing_support::ExpectSchemas({
        {"LockItem",
         {"typeLock", "lockOnStart", "available", "useGlobalLock", "itemIndex", "localLockUI",
          "price"},
         {"InitLockItem", "Lock", "Unlock", "ShowLockDialog", "Buy"}},
        {"TimeBasedItem",
         {"itemIndex", "timeBetweenOperations", "available", "rewardType", "timeIndicator",
          "availableEffect", "timerLabel"},
         {"ShowUserDialog", "OnVideoShown"}},
        {"TelegramButton",
         {"uiType", "debug", "ruURL", "otherURL", "mainTextWidget", "rewardTextWidget",
          "mainTextEngine", "rewardTextEngine", "rewardValue", "rewardDelay", "giveRewardEvent"},
         {"OnClick"}},
        {"CustomReward", {}, {"GiveCustomReward"}},
    });
}

}  // namespace
