#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/Callback.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/Label.h"
#include "game/rewards/LockItem.h"
#include "game/rewards/TimeBasedItem.h"
#include "game/rewards/TypeOfLock.h"
#include "game/rewards/TypeOfReward.h"

namespace game {

// The currency wallet of a scene, and the home of the reward dialog and the lock flows. Every
// balance change goes through Deposit, which changes currency, adds the same amount to the
// stored "shopcurrency" and updates the label, so the store and the label show the balance. One per
// scene; each loads the stored balance at creation.
//
// Rewarded videos reach it through the ads facade's lists: what waits on OnRewardedVideoShown
// when a video is requested is paid at its payout, and every completion closes the dialogs.
class RewardedVideoController : public engine::ComponentOf<RewardedVideoController> {
public:
    using RVLoadedEvent = engine::Action;

    static engine::Ref<RewardedVideoController> Instance;

    bool debug = false;  // test mode: a balance of 999999 at creation, every lock item off
    engine::Ref<LockItem> currentLockItem;
    std::vector<engine::Ref<LockItem>> lockItems;  // their order fixes the item indices
    // Shop prices computed from the multipliers at creation instead of the items' own.
    bool autogenerateShopPrices = false;
    int32_t currency = 0;  // the balance, loaded at creation
    // Reward multiplier by item index (the drive's vehicle index).
    std::vector<float> itemsRewardMultiplier{1, 1.25f, 1.25f, 2, 3, 4, 5};
    engine::Ref<engine::Label> multiplierLabel;  // its parent object is the multiplier panel
    engine::Ref<engine::Label> currencyLabel;
    engine::Ref<engine::Label> currentLockItemPriceLabel;
    engine::Ref<engine::Label> buyPriceLabel;
    engine::Ref<engine::Object> simpleLockUI;
    engine::Ref<engine::Object> simpleLockDialogUI;
    engine::Ref<engine::Object> shopLockUI;
    engine::Ref<engine::Object> shopLockDialogUI;
    engine::Ref<engine::Object> rewardDialogUI;
    engine::Ref<engine::Label> rewardAmountLabel;
    // The editor value is the base; from creation on it grows with every shop item owned.
    int32_t videoRewardAmount = 2000;
    int32_t freeRewardAmount = 500;  // a quarter of the base, set at creation
    engine::Ref<TimeBasedItem> currentTimeBasedItem;
    std::shared_ptr<engine::SoundClip> successSound;
    std::shared_ptr<engine::SoundClip> denySound;
    engine::Ref<engine::SoundSource> aSource;  // its own source, added at creation
    // Raised once before the controller's first frame, when anyone listens.
    static engine::Event<> OnRewardedVideoControllerLoad;
    std::vector<engine::Ref<LockItem>> shopItems;  // the shop-locked items among lockItems
    int32_t startVideoRewardAmount = 0;
    TypeOfReward currentRewardType = TypeOfReward::Free;
    // Optional: says why a purchase was refused, in the shop dialog; emptied when it opens.
    engine::Ref<engine::Label> notEnoughLabel;
    // The itemIndex of lockItems[0]. Scenes whose lists hold different items number them apart:
    // one scene's item must never open another's through a shared stored key.
    int32_t firstItemIndex = 2;

    // Credits value times the multiplier of itemIndex (none for -1 or an index past the table)
    // and returns the amount credited.
    int AddCurrency(int value, int itemIndex);
    // The multiplier of itemIndex with its fraction dropped.
    int GetItemRewardMultiplierByIndex(int itemIndex);
    bool CanBuy(int price);
    // Adds amount (negative: takes it) to the balance and the stored balance, as one change of
    // the stored value; saturates at the int32 bounds.
    void Deposit(int32_t amount);
    void SaveCurrency();
    void UpdateCurrencyUI();
    void PlaySound(std::shared_ptr<engine::SoundClip> clip);

    // The reward dialog. A Free reward is paid when the dialog is confirmed, a Video reward when
    // the video requested by the confirmation pays out to the waiting time-based item.
    void ShowRewardDialog(TypeOfReward rewardType);
    void CloseRewardDialog();
    void RewardDialogYes();
    // Requests a rewarded video from the ads facade (only logged when there is none).
    void ShowVideoBanner();
    // The item waits for the next payout; one waiting before is replaced, not withdrawn.
    void SetTimeBasedItem(engine::Ref<TimeBasedItem> item);
    void FreeReward();
    void VideoReward();

    // The lock displays serve one current item at a time; a second global item is refused.
    void SetLockItem(engine::Ref<LockItem> item);
    void ClearLockItem();
    // The shared overlay of typeLock shows exactly when flag (open) is false.
    void UpdateLockUI(TypeOfLock typeLock, bool flag);
    void CloseLockUI(TypeOfLock typeLock);
    void ShowSimpleLockDialog();
    void CloseSimpleLockDialog();
    void SimpleLockDialogYes();
    void ShowShopLockDialog();
    void CloseShopLockDialog();
    void ShopLockDialogYes();

    // "1h:05m" above an hour, otherwise "59m:07s".
    static std::string SecondsToTime(float seconds);

    void OnCreate() override;
    void OnStart() override;
    void OnDisable() override;

private:
    void PlaySuccess();
    void PlayDeny();
    void CreationStep(const std::function<void()>& step);
    void SubscribeToAds();
    void UnsubscribeFromAds();
    void CheckForVideoAds();
    void ClearTimeBasedItem();
    void CheckForVideoRewardIncrease();
    void UpdateRewardLabel(int value);
    void InitLockItems();
    void GenerateShopPrice(LockItem& item, std::size_t position);
    void Credit(int32_t amount);
};

}  // namespace game
