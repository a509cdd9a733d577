#include "game/rewards/RewardedVideoController.h"

#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"
#include "engine/data/SettingsStore.h"
#include "game/drive/PadDigits.h"
#include "game/drive/StoredInt.h"

namespace game {

namespace {

const char* const kCurrencyKey = "shopcurrency";
const int32_t kDebugBalance = 999999;

}  // namespace

engine::Ref<RewardedVideoController> RewardedVideoController::Instance;
engine::Event<> RewardedVideoController::OnRewardedVideoControllerLoad;

void RewardedVideoController::OnCreate() {
    Instance = this;
    // Not yet built, added with the reward dialogs: subscribing the sounds and dialog closers to
    // the ad facade's rewarded lists, the reward amounts and their label, and switching this
    // object off when rewarded videos are disabled.
    engine::SoundSource& source = object().AddComponent<engine::SoundSource>();
    source.SetSpatialBlend(0);  // plain 2D sound, no distance attenuation
    aSource = source;
    // Not yet built, added with the lockable items: numbering and initialising lockItems,
    // generating shop prices, collecting shopItems, then the video-reward increase.
    currency = debug ? kDebugBalance : ReadStoredInt(kCurrencyKey);
    UpdateCurrencyUI();
}

void RewardedVideoController::OnStart() {
    if (!OnRewardedVideoControllerLoad.Empty()) {
        OnRewardedVideoControllerLoad.Raise();
    }
}

void RewardedVideoController::OnDisable() {
    // Not yet built, added with the reward dialogs: withdrawing the rewarded-list subscriptions
    // made at creation.
}

int RewardedVideoController::AddCurrency(int value, int itemIndex) {
    int32_t amount = value;
    // Any negative index credits the plain value, like -1.
    if (itemIndex >= 0 && static_cast<std::size_t>(itemIndex) < itemsRewardMultiplier.size()) {
        // Single precision, as the table holds it; saturates at the int32 bounds.
        amount =
            engine::math::TruncToInt(itemsRewardMultiplier[itemIndex] * static_cast<float>(value));
    }
    currency = engine::math::SaturatingAdd(currency, amount);
    SaveCurrency();
    UpdateCurrencyUI();
    return amount;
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

}  // namespace game
