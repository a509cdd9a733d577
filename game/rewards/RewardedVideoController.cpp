#include "game/rewards/RewardedVideoController.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/data/SettingsStore.h"
#include "game/ads/AdsManager.h"
#include "game/drive/PadDigits.h"
#include "game/drive/StoredInt.h"
#include "game/frontend/GameText.h"

namespace game {

namespace {

const char* const kCurrencyKey = "shopcurrency";
const int32_t kDebugBalance = 999999;

using R = RewardedVideoController;
using engine::Action;

}  // namespace

engine::Ref<RewardedVideoController> RewardedVideoController::Instance;
engine::Event<> RewardedVideoController::OnRewardedVideoControllerLoad;

void RewardedVideoController::OnCreate() {
    Instance = this;
    SubscribeToAds();
    startVideoRewardAmount = videoRewardAmount;
    freeRewardAmount = videoRewardAmount / 4;
    CreationStep([this] { UpdateRewardLabel(-1); });
    // May switch this object off; the rest still runs, and the wallet stays reachable.
    CheckForVideoAds();
    engine::SoundSource& source = object().AddComponent<engine::SoundSource>();
    source.SetSpatialBlend(0);  // plain 2D sound, no distance attenuation
    aSource = source;
    CreationStep([this] { InitLockItems(); });
    currency = debug ? kDebugBalance : ReadStoredInt(kCurrencyKey);
    UpdateCurrencyUI();
}

// A display missing from the scene is reported by the step that needs it, and the creation goes on:
// the balance must be loaded, or the next change would store a balance of nothing.
void RewardedVideoController::CreationStep(const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& e) {
        engine::Engine::Get().ReportHookError(this, "OnCreate", e.what());
    }
}

void RewardedVideoController::OnStart() {
    if (!OnRewardedVideoControllerLoad.Empty()) {
        OnRewardedVideoControllerLoad.Raise();
    }
}

void RewardedVideoController::OnDisable() {
    UnsubscribeFromAds();
}

// The payout entries run only for the first video after creation (its completion empties the list);
// the completion entries run at every completion, payout and close alike.
void RewardedVideoController::SubscribeToAds() {
    AdsManager::OnRewardedVideoShown.Subscribe(Action::Of(this, &R::PlaySuccess));
    AdsManager::OnRewardedVideoShown.Subscribe(Action::Of(this, &R::CloseRewardDialog));
    AdsManager::OnRewardedVideoShown.Subscribe(Action::Of(this, &R::CloseSimpleLockDialog));
    AdsManager::OnRewardedVideoShown.Subscribe(Action::Of(this, &R::CloseShopLockDialog));
    AdsManager::OnRewardedVideoShown_Lock.Subscribe(Action::Of(this, &R::PlayDeny));
    AdsManager::OnRewardedVideoShown_Lock.Subscribe(Action::Of(this, &R::CloseRewardDialog));
    AdsManager::OnRewardedVideoShown_Lock.Subscribe(Action::Of(this, &R::CloseSimpleLockDialog));
    AdsManager::OnRewardedVideoShown_Lock.Subscribe(Action::Of(this, &R::CloseShopLockDialog));
}

void RewardedVideoController::UnsubscribeFromAds() {
    AdsManager::OnRewardedVideoShown.Unsubscribe(Action::Of(this, &R::PlaySuccess));
    AdsManager::OnRewardedVideoShown.Unsubscribe(Action::Of(this, &R::CloseRewardDialog));
    AdsManager::OnRewardedVideoShown.Unsubscribe(Action::Of(this, &R::CloseSimpleLockDialog));
    AdsManager::OnRewardedVideoShown.Unsubscribe(Action::Of(this, &R::CloseShopLockDialog));
    AdsManager::OnRewardedVideoShown_Lock.Unsubscribe(Action::Of(this, &R::PlayDeny));
    AdsManager::OnRewardedVideoShown_Lock.Unsubscribe(Action::Of(this, &R::CloseRewardDialog));
    AdsManager::OnRewardedVideoShown_Lock.Unsubscribe(Action::Of(this, &R::CloseSimpleLockDialog));
    AdsManager::OnRewardedVideoShown_Lock.Unsubscribe(Action::Of(this, &R::CloseShopLockDialog));
}

void RewardedVideoController::CheckForVideoAds() {
    if (AdsManager* ads = AdsManager::Instance.Get(); ads && !ads->useRewardBasedVideo) {
        object().SetActive(false);
    }
}

int RewardedVideoController::AddCurrency(int value, int itemIndex) {
    int32_t amount = value;
    // Any negative index credits the plain value, like -1.
    if (itemIndex >= 0 && static_cast<std::size_t>(itemIndex) < itemsRewardMultiplier.size()) {
        // Single precision, as the table holds it; saturates at the int32 bounds.
        amount =
            engine::math::TruncToInt(itemsRewardMultiplier[itemIndex] * static_cast<float>(value));
    }
    Deposit(amount);
    return amount;
}

void RewardedVideoController::Deposit(int32_t amount) {
    currency = engine::math::SaturatingAdd(currency, amount);
    if (debug) {
        // The test balance is no stored balance: kept whole, as it shows.
        SaveCurrency();
    } else {
        // Written as a change of the stored balance, read and written in one transaction, so
        // no path puts back a stale whole balance.
        engine::Engine::Get().settings().AddInt(kCurrencyKey, amount);
    }
    UpdateCurrencyUI();
}

int RewardedVideoController::GetItemRewardMultiplierByIndex(int itemIndex) {
    // Outside the table no multiplier applies, as in AddCurrency.
    if (itemIndex < 0 || static_cast<std::size_t>(itemIndex) >= itemsRewardMultiplier.size()) {
        return 1;
    }
    return engine::math::TruncToInt(itemsRewardMultiplier[itemIndex]);
}

bool RewardedVideoController::CanBuy(int price) {
    return currency >= price;
}

void RewardedVideoController::SaveCurrency() {
    engine::Engine::Get().settings().SetInt(kCurrencyKey, currency);
}

void RewardedVideoController::UpdateCurrencyUI() {
    currencyLabel->text = std::to_string(currency);
}

void RewardedVideoController::PlaySound(std::shared_ptr<engine::SoundClip> clip) {
    aSource->PlayOneShot(clip);
}

void RewardedVideoController::PlaySuccess() {
    aSource->PlayOneShot(successSound);
}

void RewardedVideoController::PlayDeny() {
    aSource->PlayOneShot(denySound);
}

std::string RewardedVideoController::SecondsToTime(float seconds) {
    const int32_t whole = engine::math::TruncToInt(seconds);
    if (seconds > 3600) {
        const int32_t hours = whole / 3600;
        const int32_t minutes = whole / 60 - hours * 60;
        return PadDigits(hours, 1) + "h:" + PadDigits(minutes, 2) + "m";
    }
    const int32_t minutes = whole / 60;
    const int32_t rest = whole - minutes * 60;
    return PadDigits(minutes, 1) + "m:" + PadDigits(rest, 2) + "s";
}

// --- reward dialog -------------------------------------------------------------------------------

void RewardedVideoController::ShowRewardDialog(TypeOfReward rewardType) {
    currentRewardType = rewardType;
    if (rewardType == TypeOfReward::Video) {
        UpdateRewardLabel(videoRewardAmount);
    } else if (rewardType == TypeOfReward::Free) {
        UpdateRewardLabel(freeRewardAmount);
    }
    rewardDialogUI->SetActive(true);
}

void RewardedVideoController::CloseRewardDialog() {
    ClearTimeBasedItem();
    rewardDialogUI->SetActive(false);
}

void RewardedVideoController::RewardDialogYes() {
    if (currentRewardType == TypeOfReward::Free && !currentTimeBasedItem) {
        engine::Log::Error("RewardDialogYes: no time-based item waits for the free reward");
        return;
    }
    // This dialog's video must not open a video-locked item.
    ClearLockItem();
    if (currentRewardType == TypeOfReward::Free) {
        currentTimeBasedItem->OnVideoShown();
        CloseRewardDialog();
        PlaySuccess();
    } else {
        // Stays open: the payout pays the waiting item, the completion closes the dialog.
        ShowVideoBanner();
    }
}

void RewardedVideoController::ShowVideoBanner() {
    if (AdsManager::Instance) {
        AdsManager::ShowRewarded();
    } else {
        engine::Log::Info("Video Show");
    }
}

void RewardedVideoController::SetTimeBasedItem(engine::Ref<TimeBasedItem> item) {
    if (!item) {
        engine::Log::Error("SetTimeBasedItem: no time-based item given");
        return;
    }
    currentTimeBasedItem = item;
    AdsManager::OnRewardedVideoShown.Subscribe(
        Action::Of(item.Get(), &TimeBasedItem::OnVideoShown));
}

void RewardedVideoController::ClearTimeBasedItem() {
    if (TimeBasedItem* item = currentTimeBasedItem.Get()) {
        AdsManager::OnRewardedVideoShown.Unsubscribe(
            Action::Of(item, &TimeBasedItem::OnVideoShown));
        currentTimeBasedItem.Reset();
    }
}

void RewardedVideoController::FreeReward() {
    Credit(freeRewardAmount);
}

void RewardedVideoController::VideoReward() {
    Credit(videoRewardAmount);
}

void RewardedVideoController::Credit(int32_t amount) {
    Deposit(amount);
}

// Every shop item owned adds a quarter of the base, cut down to a multiple of 10 (bases below 100)
// or 100.
void RewardedVideoController::CheckForVideoRewardIncrease() {
    const int32_t step = startVideoRewardAmount < 100 ? 10 : 100;
    const int32_t increment = startVideoRewardAmount / 4 / step * step;
    int32_t owned = 0;
    for (const engine::Ref<LockItem>& item : shopItems) {
        if (item && item->available) {
            ++owned;
        }
    }
    videoRewardAmount = engine::math::SaturatingAdd(startVideoRewardAmount,
                                                    engine::math::SaturatingMul(increment, owned));
    UpdateRewardLabel(-1);
}

// -1 shows the current video reward.
void RewardedVideoController::UpdateRewardLabel(int value) {
    rewardAmountLabel->text = "+" + std::to_string(value == -1 ? videoRewardAmount : value);
}

// --- lock items ----------------------------------------------------------------------------------

void RewardedVideoController::InitLockItems() {
    if (lockItems.empty()) {
        engine::Log::Error("Lock items array is empty!");
    }
    for (std::size_t p = 0; p < lockItems.size(); ++p) {
        LockItem* item = lockItems[p].Get();
        if (!item) {
            engine::Log::Error(
                fmt::format("lockItems[{}] of {} names no lock item; skipped", p, object().Path()));
            continue;
        }
        // The list order fixes the stored keys: by default the first item is lockitem_2.
        item->itemIndex = engine::math::SaturatingAdd(firstItemIndex, static_cast<int32_t>(p));
        item->InitLockItem();
        if (item->typeLock == TypeOfLock::Shop) {
            if (autogenerateShopPrices) {
                GenerateShopPrice(*item, p);
            }
            shopItems.push_back(item);
        }
        if (debug) {
            item->SetEnabled(false);
        }
    }
    CheckForVideoRewardIncrease();
}

// price = m * p * (base / 2) + free * (p - 1), m being the multiplier of the item's index. The
// formula goes below zero at position 0; a price never does, or buying would pay the player.
void RewardedVideoController::GenerateShopPrice(LockItem& item, std::size_t position) {
    const std::size_t entry = position + 1;
    if (entry >= itemsRewardMultiplier.size()) {
        engine::Log::Error(fmt::format(
            "No generated price for shop item {} at lockItems[{}]: "
            "itemsRewardMultiplier has no "
            "entry {} ({} entries); its price stays {}",
            item.object().Path(), position, entry, itemsRewardMultiplier.size(), item.price));
        return;
    }
    const int32_t p = static_cast<int32_t>(position);
    const float m = itemsRewardMultiplier[entry];
    const int32_t h = startVideoRewardAmount / 2;
    const int32_t scaled =
        engine::math::TruncToInt(m * static_cast<float>(p) * static_cast<float>(h));
    const int32_t price =
        engine::math::SaturatingAdd(scaled, engine::math::SaturatingMul(freeRewardAmount, p - 1));
    item.price = std::max<int32_t>(price, 0);
}

void RewardedVideoController::SetLockItem(engine::Ref<LockItem> item) {
    if (!item) {
        engine::Log::Error("SetLockItem: no lock item given");
        return;
    }
    if (currentLockItem && currentLockItem->useGlobalLock) {
        engine::Log::Error("2 GlobalLocks at the same time!");
        return;
    }
    // The multiplier shown is entry itemIndex - 1; without one the item cannot be shown.
    const int32_t index = item->itemIndex;
    if (index < 1 || static_cast<std::size_t>(index - 1) >= itemsRewardMultiplier.size()) {
        engine::Log::Error(
            fmt::format("SetLockItem: lock item {} has itemIndex "
                        "{}, which has no multiplier in "
                        "itemsRewardMultiplier ({} entries)",
                        item->object().Path(), index, itemsRewardMultiplier.size()));
        return;
    }
    currentLockItem = item;
    if (item->typeLock == TypeOfLock::Shop) {
        currentLockItemPriceLabel->text = std::to_string(item->price);
        buyPriceLabel->text = "-" + std::to_string(item->price);
    } else {
        // The next payout opens it.
        AdsManager::OnRewardedVideoShown.Subscribe(Action::Of(item.Get(), &LockItem::Unlock));
    }
    multiplierLabel->text = fmt::format("{}", itemsRewardMultiplier[index - 1]);
    if (engine::Object* panel = multiplierLabel->object().parent()) {
        panel->SetActive(true);
    }
}

void RewardedVideoController::ClearLockItem() {
    if (LockItem* item = currentLockItem.Get()) {
        AdsManager::OnRewardedVideoShown.Unsubscribe(Action::Of(item, &LockItem::Unlock));
        currentLockItem.Reset();
    }
}

void RewardedVideoController::UpdateLockUI(TypeOfLock typeLock, bool flag) {
    if (typeLock == TypeOfLock::Shop) {
        shopLockUI->SetActive(!flag);
    } else if (typeLock == TypeOfLock::Simple) {
        simpleLockUI->SetActive(!flag);
    }
}

void RewardedVideoController::CloseLockUI(TypeOfLock typeLock) {
    if (typeLock == TypeOfLock::Shop) {
        shopLockUI->SetActive(false);
    } else if (typeLock == TypeOfLock::Simple) {
        simpleLockUI->SetActive(false);
    }
    if (engine::Object* panel = multiplierLabel->object().parent()) {
        panel->SetActive(false);
    }
}

void RewardedVideoController::ShowSimpleLockDialog() {
    simpleLockDialogUI->SetActive(true);
}

void RewardedVideoController::CloseSimpleLockDialog() {
    simpleLockDialogUI->SetActive(false);
    // A local item is current only while its dialog is open; a global one stays current.
    if (currentLockItem && !currentLockItem->useGlobalLock) {
        ClearLockItem();
    }
}

void RewardedVideoController::SimpleLockDialogYes() {
    // This video opens the current item and must not pay a waiting timed reward.
    ClearTimeBasedItem();
    ShowVideoBanner();
}

void RewardedVideoController::ShowShopLockDialog() {
    if (notEnoughLabel) {
        GameText::ShowPlain(*notEnoughLabel, "");
    }
    shopLockDialogUI->SetActive(true);
}

void RewardedVideoController::CloseShopLockDialog() {
    shopLockDialogUI->SetActive(false);
}

void RewardedVideoController::ShopLockDialogYes() {
    LockItem* item = currentLockItem.Get();
    if (!item) {
        engine::Log::Error("ShopLockDialogYes: no current lock item to buy");
        return;
    }
    if (currency < item->price) {
        PlayDeny();
        if (notEnoughLabel) {
            // Shown beside the deny sound.
            GameText::Show(*notEnoughLabel, "wallet.notEnough");
        }
        return;
    }
    CloseShopLockDialog();
    item->Buy();
    UpdateCurrencyUI();
    CheckForVideoRewardIncrease();
    PlaySuccess();
}

}  // namespace game
