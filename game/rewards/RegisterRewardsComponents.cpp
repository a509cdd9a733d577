#include "game/rewards/RegisterRewardsComponents.h"

#include "engine/data/Registry.h"
#include "game/rewards/RewardedVideoController.h"

namespace game {

void RegisterRewardsComponents(engine::Registry& registry) {
    using R = RewardedVideoController;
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
        .Op("AddCurrency", &R::AddCurrency)
        .Op("GetItemRewardMultiplierByIndex", &R::GetItemRewardMultiplierByIndex)
        .Op("CanBuy", &R::CanBuy)
        .Op("SaveCurrency", &R::SaveCurrency)
        .Op("UpdateCurrencyUI", &R::UpdateCurrencyUI)
        .Op("PlaySound", &R::PlaySound);
}

}  // namespace game
