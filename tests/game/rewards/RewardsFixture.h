#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/SoundClip.h"
#include "engine/core/ManualClock.h"
#include "engine/data/MemorySettingsStore.h"
#include "engine/ui/Label.h"
#include "game/ads/AdsManager.h"
#include "game/ads/FakeAds.h"
#include "game/rewards/LockItem.h"
#include "game/rewards/RewardedVideoController.h"
#include "support/EngineFixture.h"

namespace testing_support {

// A rewards scene: the wallet controller with every display it serves, lock items, an ads facade
// with a backend the test plays out, recorded sounds, a store and a manual clock that survive
// Restart() as they would a program restart.
class RewardsFixture : public EngineFixture {
protected:
    RewardsFixture() {
        game::AdsManager::ResetForTests();
        engine::AudioBackend::Use(sounds);
        UseServices();
    }
    ~RewardsFixture() override {
        engine_.reset();
        game::AdsManager::ResetForTests();
        engine::AudioBackend::Use(nullptr);
    }

    // A new program run on the same device: fresh engine and class-wide state, same store.
    void Restart() {
        engine_.reset();
        game::AdsManager::ResetForTests();
        engine_ = std::make_unique<engine::Engine>();
        UseServices();
    }

    // A new device: a fresh engine and an empty store.
    void FreshInstall() {
        store = std::make_shared<engine::MemorySettingsStore>();
        Restart();
    }

    // A registered facade whose backend shows a video whenever one is ready.
    FakeAds& Ads(bool useRewardBasedVideo = true) {
        engine::Object& o = Staged("Ads");
        o.AddComponent<game::AdsManager>().useRewardBasedVideo = useRewardBasedVideo;
        FakeAds& backend = o.AddComponent<FakeAds>();
        o.SetActive(true);
        backend.InitAds();
        return backend;
    }

    // The controller, filled by configure (lockItems, base amounts...) before it is created.
    template <class F>
    game::RewardedVideoController& Wallet(F configure) {
        engine::Object& o = Staged("Wallet");
        wallet = &o.AddComponent<game::RewardedVideoController>();
        wallet->currencyLabel = &LabelOn("Currency", o);
        wallet->rewardAmountLabel = &LabelOn("RewardAmount", o);
        wallet->currentLockItemPriceLabel = &LabelOn("Price", o);
        wallet->buyPriceLabel = &LabelOn("BuyPrice", o);
        multiplierPanel = &engine().CreateObject("MultiplierPanel", &o);
        wallet->multiplierLabel = &LabelOn("Multiplier", *multiplierPanel);
        wallet->rewardDialogUI = &engine().CreateObject("RewardDialog", &o);
        wallet->simpleLockUI = &engine().CreateObject("SimpleLock", &o);
        wallet->simpleLockDialogUI = &engine().CreateObject("SimpleLockDialog", &o);
        wallet->shopLockUI = &engine().CreateObject("ShopLock", &o);
        wallet->shopLockDialogUI = &engine().CreateObject("ShopLockDialog", &o);
        for (engine::Object* shut : {wallet->rewardDialogUI.Get(), wallet->simpleLockUI.Get(),
                                     wallet->simpleLockDialogUI.Get(), wallet->shopLockUI.Get(),
                                     wallet->shopLockDialogUI.Get(), multiplierPanel}) {
            shut->SetActive(false);
        }
        wallet->successSound = success;
        wallet->denySound = deny;
        configure(*wallet);
        o.SetActive(true);
        return *wallet;
    }
    game::RewardedVideoController& Wallet() {
        return Wallet([](game::RewardedVideoController&) {});
    }

    // An inactive lock item; a local one gets its own overlay.
    game::LockItem& Item(const std::string& name, game::TypeOfLock type, bool lockOnStart,
                         bool global = true) {
        engine::Object& o = Staged(name);
        game::LockItem& item = o.AddComponent<game::LockItem>();
        item.typeLock = type;
        item.lockOnStart = lockOnStart;
        item.useGlobalLock = global;
        if (!global) {
            item.localLockUI = &engine().CreateObject(name + "Lock", &o);
        }
        return item;
    }

    // Clip names of the sounds played since the last call.
    std::vector<std::string> Played() {
        std::vector<std::string> names;
        for (const auto& play : sounds->TakePlays()) {
            names.push_back(play.clip);
        }
        return names;
    }

    std::shared_ptr<engine::MemorySettingsStore> store =
        std::make_shared<engine::MemorySettingsStore>();
    std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>();
    std::shared_ptr<engine::RecordingAudioBackend> sounds =
        std::make_shared<engine::RecordingAudioBackend>();
    std::shared_ptr<engine::SoundClip> success = std::make_shared<engine::SoundClip>("Success", 1);
    std::shared_ptr<engine::SoundClip> deny = std::make_shared<engine::SoundClip>("Deny", 1);
    game::RewardedVideoController* wallet = nullptr;
    engine::Object* multiplierPanel = nullptr;

private:
    void UseServices() {
        engine().SetSettings(store);
        engine().SetClock(clock);
    }
    engine::Label& LabelOn(const std::string& name, engine::Object& parent) {
        return engine().CreateObject(name, &parent).AddComponent<engine::Label>();
    }
};

}  // namespace testing_support
