/*
 * Gives the reward components' fields and methods the names by which the engine's registry knows
 * them. Each chain describes one type, pairing a string with a member pointer, so a member renamed
 * in C++ can keep its registered name. Settings and working state are registered side by side, and
 * some of the latter is overwritten when the controller is created. Methods without an entry, such
 * as Deposit, get no name here.
 */
#include "game/rewards/RegisterRewardsComponents.h"

#include "engine/data/EventCodec.h"
#include "engine/data/Registry.h"
#include "game/rewards/CustomReward.h"
#include "game/rewards/LockItem.h"
#include "game/rewards/RewardedVideoController.h"
#include "game/rewards/TelegramButton.h"
#include "game/rewards/TimeBasedItem.h"

namespace game {

// For LockItem, a value written to available lasts only until the next InitLockItem, which reads
// the store again; Lock and Unlock change the stored state too. On items in the controller's list,
// itemIndex is replaced by firstItemIndex plus the position, and price may be replaced by a
// generated one.
void RegisterRewardsComponents(engine::Registry& registry) {
    // The item types first, so that the controller's fields name them.
    registry.Add<LockItem>("LockItem")
        .Field("typeLock", &LockItem::typeLock)
        .Field("lockOnStart", &LockItem::lockOnStart)
        .Field("available", &LockItem::available)
        .Field("useGlobalLock", &LockItem::useGlobalLock)
        .Field("itemIndex", &LockItem::itemIndex)
        .Field("localLockUI", &LockItem::localLockUI)
        .Field("price", &LockItem::price)
        .Op("InitLockItem", &LockItem::InitLockItem)
        .Op("Lock", &LockItem::Lock)
        .Op("Unlock", &LockItem::Unlock)
        .Op("ShowLockDialog", &LockItem::ShowLockDialog)
        .Op("Buy", &LockItem::Buy);
    // OnVideoShown is also what SetTimeBasedItem subscribes to the video payout and what
    // RewardDialogYes calls directly for a free reward. Calling it by name therefore skips both
    // the dialog and the video.
    registry.Add<TimeBasedItem>("TimeBasedItem")
        .Field("itemIndex", &TimeBasedItem::itemIndex)
        .Field("timeBetweenOperations", &TimeBasedItem::timeBetweenOperations)
        .Field("available", &TimeBasedItem::available)
        .Field("rewardType", &TimeBasedItem::rewardType)
        .Field("timeIndicator", &TimeBasedItem::timeIndicator)
        .Field("availableEffect", &TimeBasedItem::availableEffect)
        .Field("timerLabel", &TimeBasedItem::timerLabel)
        .Op("ShowUserDialog", &TimeBasedItem::ShowUserDialog)
        .Op("OnVideoShown", &TimeBasedItem::OnVideoShown);
    registry.Add<TelegramButton>("TelegramButton")
        .Field("uiType", &TelegramButton::uiType)
        .Field("debug", &TelegramButton::debug)
        .Field("ruURL", &TelegramButton::ruURL)
        .Field("otherURL", &TelegramButton::otherURL)
        .Field("mainTextWidget", &TelegramButton::mainTextWidget)
        .Field("rewardTextWidget", &TelegramButton::rewardTextWidget)
        .Field("mainTextEngine", &TelegramButton::mainTextEngine)
        .Field("rewardTextEngine", &TelegramButton::rewardTextEngine)
        .Field("rewardValue", &TelegramButton::rewardValue)
        .Field("rewardDelay", &TelegramButton::rewardDelay)
        .Field("giveRewardEvent", &TelegramButton::giveRewardEvent)
        .Op("OnClick", &TelegramButton::OnClick);
    // No fields, since the component keeps no state: it looks the wallet up at every call.
    registry.Add<CustomReward>("CustomReward")
        .Op("GiveCustomReward", &CustomReward::GiveCustomReward);
    using R = RewardedVideoController;
    // OnCreate derives several of these fields, so values set before it are lost:
    // startVideoRewardAmount copies videoRewardAmount, freeRewardAmount becomes a quarter of it
    // (100 gives 25), and currency comes from the store or the debug balance. Writing currency
    // later changes neither the label nor the store; that takes UpdateCurrencyUI and SaveCurrency.
    // Outside debug, with 100 stored and the field set to 500, AddCurrency(10, -1) shows 510 but
    // stores 110. SetLockItem refuses a new item while a global one is current, so ClearLockItem
    // must come first.
    registry.Add<R>("RewardedVideoController")
        .Field("debug", &R::debug)
        .Field("currentLockItem", &R::currentLockItem)
        .Field("lockItems", &R::lockItems)
        .Field("autogenerateShopPrices", &R::autogenerateShopPrices)
        .Field("currency", &R::currency)
        .Field("itemsRewardMultiplier", &R::itemsRewardMultiplier)
        .Field("multiplierLabel", &R::multiplierLabel)
        .Field("currencyLabel", &R::currencyLabel)
        .Field("currentLockItemPriceLabel", &R::currentLockItemPriceLabel)
        .Field("buyPriceLabel", &R::buyPriceLabel)
        .Field("simpleLockUI", &R::simpleLockUI)
        .Field("simpleLockDialogUI", &R::simpleLockDialogUI)
        .Field("shopLockUI", &R::shopLockUI)
        .Field("shopLockDialogUI", &R::shopLockDialogUI)
        .Field("rewardDialogUI", &R::rewardDialogUI)
        .Field("rewardAmountLabel", &R::rewardAmountLabel)
        .Field("videoRewardAmount", &R::videoRewardAmount)
        .Field("freeRewardAmount", &R::freeRewardAmount)
        .Field("currentTimeBasedItem", &R::currentTimeBasedItem)
        .Field("successSound", &R::successSound)
        .Field("denySound", &R::denySound)
        .Field("aSource", &R::aSource)
        .Field("shopItems", &R::shopItems)
        .Field("startVideoRewardAmount", &R::startVideoRewardAmount)
        .Field("currentRewardType", &R::currentRewardType)
        .Field("notEnoughLabel", &R::notEnoughLabel)
        .Field("firstItemIndex", &R::firstItemIndex)
        .Op("AddCurrency", &R::AddCurrency)
        .Op("GetItemRewardMultiplierByIndex", &R::GetItemRewardMultiplierByIndex)
        .Op("CanBuy", &R::CanBuy)
        .Op("SaveCurrency", &R::SaveCurrency)
        .Op("UpdateCurrencyUI", &R::UpdateCurrencyUI)
        .Op("PlaySound", &R::PlaySound)
        .Op("ShowRewardDialog", &R::ShowRewardDialog)
        .Op("CloseRewardDialog", &R::CloseRewardDialog)
        .Op("RewardDialogYes", &R::RewardDialogYes)
        .Op("ShowVideoBanner", &R::ShowVideoBanner)
        .Op("SetTimeBasedItem", &R::SetTimeBasedItem)
        .Op("FreeReward", &R::FreeReward)
        .Op("VideoReward", &R::VideoReward)
        .Op("SetLockItem", &R::SetLockItem)
        .Op("ClearLockItem", &R::ClearLockItem)
        .Op("UpdateLockUI", &R::UpdateLockUI)
        .Op("CloseLockUI", &R::CloseLockUI)
        .Op("ShowSimpleLockDialog", &R::ShowSimpleLockDialog)
        .Op("CloseSimpleLockDialog", &R::CloseSimpleLockDialog)
        .Op("SimpleLockDialogYes", &R::SimpleLockDialogYes)
        .Op("ShowShopLockDialog", &R::ShowShopLockDialog)
        .Op("CloseShopLockDialog", &R::CloseShopLockDialog)
        .Op("ShopLockDialogYes", &R::ShopLockDialogYes);
}

}  // namespace game
