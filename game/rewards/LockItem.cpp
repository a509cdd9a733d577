#include "game/rewards/LockItem.h"

#include <limits>

#include <fmt/format.h>

#include "engine/core/Callback.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/SettingsStore.h"
#include "game/ads/AdsManager.h"
#include "game/drive/StoredInt.h"
#include "game/rewards/RewardedVideoController.h"

namespace game {

void LockItem::OnEnable() {
    InitLockItem();
    if (useGlobalLock) {
        // A payout re-initialises the enabled global item, so it reads the state the video left.
        AdsManager::OnRewardedVideoShown.Subscribe(
            engine::Action::Of(this, &LockItem::InitLockItem));
    }
}

void LockItem::OnDisable() {
    // Without a controller (none in the scene, or gone with its scene as it unloads) there is
    // no display to close and no current item to forget.
    if (RewardedVideoController* controller = RVC.Get()) {
        controller->CloseLockUI(typeLock);
        controller->ClearLockItem();
    }
    if (useGlobalLock) {
        AdsManager::OnRewardedVideoShown.Unsubscribe(
            engine::Action::Of(this, &LockItem::InitLockItem));
    }
}

void LockItem::InitLockItem() {
    RVC = RewardedVideoController::Instance;
    available = ReadStoredInt(Key()) == 1;
    if (!isInitialized) {
        isInitialized = true;
        return;
    }
    if (useGlobalLock) {
        if (RVC) {
            RVC->SetLockItem(this);
        } else {
            ReportNoController("become the current lock item");
        }
    }
    if (!lockOnStart) {
        Unlock();
        return;
    }
    if (!available) {
        Lock();
    }
}

void LockItem::Lock() {
    available = false;
    engine::Engine::Get().settings().SetInt(Key(), 0);
    UpdateLockUI(false);
}

void LockItem::Unlock() {
    available = true;
    engine::Engine::Get().settings().SetInt(Key(), 1);
    UpdateLockUI(true);
    AdsManager::OnRewardedVideoShown.Unsubscribe(engine::Action::Of(this, &LockItem::Unlock));
}

void LockItem::UpdateLockUI(bool flag) {
    if (!useGlobalLock) {
        if (localLockUI) {
            localLockUI->SetActive(!flag);
        } else {
            engine::Log::Warning("Item's local LockUI not found!");
        }
        return;
    }
    if (RVC) {
        RVC->UpdateLockUI(typeLock, flag);
    }
}

void LockItem::ShowLockDialog() {
    if (!RVC) {
        return;
    }
    RVC->SetLockItem(this);
    if (typeLock == TypeOfLock::Shop) {
        RVC->ShowShopLockDialog();
    } else {
        RVC->ShowSimpleLockDialog();
    }
}

void LockItem::Buy() {
    if (!RVC) {
        ReportNoController(fmt::format("be bought for {}", price).c_str());
        return;
    }
    RewardedVideoController& wallet = *RVC;
    if (wallet.currency < price) {
        return;
    }
    // The debit and the unlock are one transaction: after a crash either both are saved or
    // neither. An editor price may be negative; the balance stays within 32 bits either way.
    const int32_t debit =
        price == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -price;
    engine::Engine::Get().settings().Group([&] {
        wallet.Deposit(debit);
        Unlock();
    });
}

std::string LockItem::Key() const {
    return "lockitem_" + std::to_string(itemIndex);
}

void LockItem::ReportNoController(const char* operation) const {
    engine::Log::Error(
        fmt::format("Lock item {} (lockitem_{}) cannot {}: no RewardedVideoController",
                    HasObject() ? object().Path() : std::string("?"), itemIndex, operation));
}

}  // namespace game
