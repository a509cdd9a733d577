#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/ui/EngineText.h"
#include "engine/ui/Label.h"
#include "game/rewards/UIType.h"

namespace game {

// The channel button: opens the channel's link for the device language and, on the first press,
// raises giveRewardEvent with rewardValue a short moment later. The reward is given once per
// device: "Reward_Tg_url" in the store, with any value, means it was earned.
class TelegramButton : public engine::ComponentOf<TelegramButton> {
public:
    static constexpr const char* ruSubscribe = "Подпишись, чтобы получить награду";
    static constexpr const char* enSubscribe = "Subscribe to receive a reward";
    static constexpr const char* ruGoTo = "Перейти на канал";
    static constexpr const char* enGoTo = "Go to channel";
    static constexpr const char* ruRewardEarned = "Награда получена!";
    static constexpr const char* enRewardEarned = "Reward received!";

    // Not read by any operation: both kinds of label are written whenever they are set.
    UIType uiType = UIType::EngineUI;
    bool debug = false;    // a press does not open the link; cleared at creation
    std::string ruURL;     // the link on a Russian device
    std::string otherURL;  // the link on every other device
    engine::Ref<engine::Label> mainTextWidget;
    engine::Ref<engine::Label> rewardTextWidget;
    engine::Ref<engine::EngineText> mainTextEngine;
    engine::Ref<engine::EngineText> rewardTextEngine;
    int32_t rewardValue = 500;  // currency
    int32_t rewardDelay = 1;    // seconds of game time between the press and the reward
    engine::IntEvent giveRewardEvent;

    void OnClick();

    void OnCreate() override;
    void OnUpdate() override;
    void OnDisable() override;

private:
    engine::Sequence GiveReward();
    void UpdateMainLabel();
    void UpdateRewardLabel();
    bool IsRussian() const;

    bool rewardEarned = false;
    bool routineIsStarted = false;
    int shownRevision = -1;  // the string tables' revision the labels were written at
    // The time scale in force when the press started the reward sequence, put back after it.
    float timeScaleBeforePress = 1;
    std::string tgRewardPrefName = "Reward_Tg_url";
};

}  // namespace game
