#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/DateTime.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/Label.h"
#include "engine/ui/SpriteWidget.h"
#include "game/rewards/TypeOfReward.h"

namespace game {

class RewardedVideoController;

// A reward button that can be claimed once per waiting period, through the wallet controller's
// reward dialog. The claim time is stored under "timebaseditem_" + itemIndex in the 64-bit date
// form, so the period runs on while the game is closed; the clock is the engine's (local time).
class TimeBasedItem : public engine::ComponentOf<TimeBasedItem> {
public:
    int32_t itemIndex = 0;               // suffix of the stored key
    float timeBetweenOperations = 3600;  // seconds between two claims
    bool available = false;              // claimable now
    TypeOfReward rewardType = TypeOfReward::Video;
    engine::Ref<engine::SpriteWidget> timeIndicator;  // fills as the period passes
    engine::Ref<engine::Object> availableEffect;      // shown while claimable
    engine::Ref<engine::Label> timerLabel;  // the time left; "FREE!" on a claimable Free item

    void ShowUserDialog();
    void OnVideoShown();

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    void CheckLastTimeOnStart();
    void UpdateIndicator();
    void UpdateTimer();
    void UpdateEffect();
    void UpdateLastTime();
    std::string Key() const;

    engine::DateTime currentDate;  // the latest check: before the first frame, then every frame
    engine::DateTime oldDate;      // the last claim, or the first check when none is stored
    double difference = 0;  // seconds from oldDate to currentDate at the latest waiting check
    engine::Ref<RewardedVideoController> vc;
};

}  // namespace game
