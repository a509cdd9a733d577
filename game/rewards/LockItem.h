#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "game/rewards/TypeOfLock.h"

namespace game {

class RewardedVideoController;

// An item locked until a rewarded video (Simple) or a purchase (Shop) opens it; the open state is
// stored under "lockitem_" + itemIndex. A global item uses the wallet controller's shared overlays
// and dialogs and makes itself the controller's current item when enabled; a local item shows its
// own localLockUI.
//
// The first InitLockItem only reads the stored state; the full initialisation (register with the
// controller, lock or open) comes with every later one. Being enabled and the controller's list
// initialisation each make one call, so a listed item is fully initialised at load whichever
// runs first.
class LockItem : public engine::ComponentOf<LockItem> {
public:
    TypeOfLock typeLock = TypeOfLock::Simple;
    bool lockOnStart = false;  // false: opened at its first full initialisation
    bool available = false;    // open; read from the store at every initialisation
    bool useGlobalLock = true;
    int32_t itemIndex = 0;  // suffix of the stored key; the controller numbers its listed items
    engine::Ref<engine::Object> localLockUI;  // the overlay of a local item
    int32_t price = 100;                      // currency, for a Shop item

    void InitLockItem();
    void Lock();
    void Unlock();
    void ShowLockDialog();
    void Buy();

    void OnEnable() override;
    void OnDisable() override;

private:
    void UpdateLockUI(bool flag);
    std::string Key() const;
    void ReportNoController(const char* operation) const;

    engine::Ref<RewardedVideoController> RVC;
    bool isInitialized = false;
};

}  // namespace game
