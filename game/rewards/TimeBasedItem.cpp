#include "game/rewards/TimeBasedItem.h"

#include <optional>

#include <fmt/format.h>

#include "engine/core/Callback.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/SettingsStore.h"
#include "game/ads/AdsManager.h"
#include "game/frontend/GameText.h"
#include "game/rewards/RewardedVideoController.h"

namespace game {

void TimeBasedItem::OnCreate() {
    UpdateEffect();
}

void TimeBasedItem::OnStart() {
    vc = RewardedVideoController::Instance;
    if (!vc) {
        engine::Log::Error("RewardedVideoController not found!");
    }
    CheckLastTimeOnStart();
}

void TimeBasedItem::OnUpdate() {
    UpdateIndicator();
}

void TimeBasedItem::CheckLastTimeOnStart() {
    engine::Engine& e = engine::Engine::Get();
    currentDate = e.clock().Now();
    // No stored claim: the period counts from now, read back through the stored form.
    oldDate = engine::DateTime::FromBinary(currentDate.ToBinary());
    const std::string key = Key();
    const engine::SettingsStore& store = e.settings();
    if (store.HasKey(key)) {
        const std::string text = store.GetString(key);
        const std::optional<int64_t> binary =
            store.IsStringKey(key) ? engine::DateTime::ParseBinaryText(text) : std::nullopt;
        if (binary) {
            oldDate = engine::DateTime::FromBinary(*binary);
        } else {
            // Read as no stored claim; the value stays until the next claim replaces it.
            engine::Log::Error(fmt::format(
                "Stored claim time {} = {:?} is not a decimal 64-bit integer; read as no claim",
                key, store.IsStringKey(key) ? text : std::to_string(store.GetInt(key))));
        }
    }
    const bool claimedLater = oldDate.UtcTicks() > currentDate.UtcTicks();
    if (claimedLater) {
        // A clock set back (or a damaged value) would lock the item for as long as the clock
        // lags: the claim counts as made now, and the next claim replaces the stored value.
        engine::Log::Warning(
            fmt::format("Stored claim time {} = {} lies after the clock's {}; read as claimed now",
                        key, store.GetString(key), currentDate.ToString()));
        oldDate = currentDate;
    }
    if (claimedLater || oldDate.UtcTicks() != currentDate.UtcTicks()) {
        difference = currentDate.SecondsSince(oldDate);
        available = difference >= static_cast<double>(timeBetweenOperations);
        timeIndicator->SetFillAmount(available ? 1.0f : 0.0f);
    }
    UpdateEffect();
}

void TimeBasedItem::UpdateIndicator() {
    currentDate = engine::Engine::Get().clock().Now();
    if (!available) {
        difference = currentDate.SecondsSince(oldDate);
        timeIndicator->SetFillAmount(static_cast<float>(difference) / timeBetweenOperations);
        if (timeIndicator->fillAmount() >= 1) {
            available = true;
            UpdateEffect();
        }
    }
    UpdateTimer();
}

void TimeBasedItem::UpdateTimer() {
    if (timerLabel && !available) {
        timerLabel->text = RewardedVideoController::SecondsToTime(timeBetweenOperations -
                                                                  static_cast<float>(difference));
    }
}

void TimeBasedItem::UpdateEffect() {
    availableEffect->SetActive(available);
    if (!timerLabel) {
        return;
    }
    if (rewardType == TypeOfReward::Video) {
        timerLabel->object().SetActive(!available);
    } else if (available) {
        GameText::Show(*timerLabel, "menu.free.ready");
    }
}

void TimeBasedItem::ShowUserDialog() {
    if (!vc) {
        engine::Log::Error(
            fmt::format("Time-based item {} (timebaseditem_{}) cannot open the reward dialog: no "
                        "RewardedVideoController",
                        object().Path(), itemIndex));
        return;
    }
    if (available) {
        vc->ShowRewardDialog(rewardType);
        vc->SetTimeBasedItem(this);
    } else {
        vc->PlaySound(vc->denySound);
    }
}

void TimeBasedItem::OnVideoShown() {
    if (!available) {
        return;
    }
    // The credit and the claim time are one transaction: after a crash either both are saved
    // or neither, so a reward is never paid twice nor lost.
    engine::Engine::Get().settings().Group([this] {
        if (RewardedVideoController* wallet = RewardedVideoController::Instance.Get()) {
            // The controller's amount at this moment: a video reward grows with the shop items.
            if (rewardType == TypeOfReward::Video) {
                wallet->VideoReward();
            } else {
                wallet->FreeReward();
            }
        }
        UpdateLastTime();
    });
    available = false;
    UpdateEffect();
    AdsManager::OnRewardedVideoShown.Unsubscribe(
        engine::Action::Of(this, &TimeBasedItem::OnVideoShown));
}

void TimeBasedItem::UpdateLastTime() {
    engine::Engine::Get().settings().SetString(Key(), currentDate.ToBinaryText());
    oldDate = currentDate;
}

std::string TimeBasedItem::Key() const {
    return "timebaseditem_" + std::to_string(itemIndex);
}

}  // namespace game
