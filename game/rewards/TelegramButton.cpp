#include "game/rewards/TelegramButton.h"

#include "engine/core/Engine.h"
#include "engine/data/SettingsStore.h"
#include "engine/data/Strings.h"
#include "engine/platform/UrlOpener.h"

namespace game {

void TelegramButton::OnCreate() {
    debug = false;
    rewardEarned = engine::Engine::Get().settings().HasKey(tgRewardPrefName);
    UpdateMainLabel();
    UpdateRewardLabel();
    shownRevision = engine::Strings::Revision();
}

void TelegramButton::OnUpdate() {
    // The Settings panel can change the language while the button is on screen.
    if (shownRevision != engine::Strings::Revision()) {
        shownRevision = engine::Strings::Revision();
        UpdateMainLabel();
        UpdateRewardLabel();
    }
}

void TelegramButton::OnDisable() {
    // The sequence dies with the object; a reward cut short is not given, and the button must
    // neither stay dead nor leave the game running at the time scale the press set.
    if (routineIsStarted) {
        StopSequence("GiveReward");
        engine::Engine::Get().time().timeScale = timeScaleBeforePress;
        routineIsStarted = false;
    }
}

void TelegramButton::OnClick() {
    if (routineIsStarted) {
        return;
    }
    if (!debug) {
        engine::UrlOpener::Open(IsRussian() ? ruURL : otherURL);
    }
    if (!rewardEarned) {
        StartSequence("GiveReward", GiveReward());
    }
}

engine::Sequence TelegramButton::GiveReward() {
    engine::Time& time = engine::Engine::Get().time();
    routineIsStarted = true;
    timeScaleBeforePress = time.timeScale;
    // The wait is in game time, which must run even in a paused menu.
    time.timeScale = 1;
    co_await engine::WaitSeconds(rewardDelay);
    // Put back what was in force: a running drive keeps running, a paused menu stays paused.
    time.timeScale = timeScaleBeforePress;
    if (!giveRewardEvent.Empty()) {
        giveRewardEvent.Raise(rewardValue);
    }
    rewardEarned = true;
    engine::Engine::Get().settings().SetInt(tgRewardPrefName, 1);
    UpdateMainLabel();
    UpdateRewardLabel();
    routineIsStarted = false;
}

void TelegramButton::UpdateMainLabel() {
    const bool ru = IsRussian();
    const char* text = rewardEarned ? (ru ? ruGoTo : enGoTo) : (ru ? ruSubscribe : enSubscribe);
    if (mainTextWidget) {
        mainTextWidget->text = text;
    }
    if (mainTextEngine) {
        mainTextEngine->text = text;
    }
}

void TelegramButton::UpdateRewardLabel() {
    const std::string text = rewardEarned ? (IsRussian() ? ruRewardEarned : enRewardEarned)
                                          : "+" + std::to_string(rewardValue);
    if (rewardTextWidget) {
        rewardTextWidget->text = text;
    }
    if (rewardTextEngine) {
        rewardTextEngine->text = text;
    }
}

bool TelegramButton::IsRussian() const {
    return engine::Strings::Language() == "ru";
}

}  // namespace game
