#pragma once

#include <memory>
#include <string>

#include "engine/audio/SoundClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/Label.h"

namespace game {

// The end panel's account of the drive, on the panel itself: distance (fuel drives),
// passengers and stations served, how well the train stopped, what the wallet received with the
// train's bonus in words, the mode's record and whether this drive set it. MakeGame writes "You
// Earn: ..." and saves the record when it shows the panel; this fills the rest in the panel's next
// frame, once the record is stored.
class DriveResults : public engine::ComponentOf<DriveResults> {
public:
    engine::Ref<engine::Label> summaryLabel;  // distance, passengers, stations
    engine::Ref<engine::Label> bonusLabel;
    // The text of a bonus above x1, with the multiplier and the amount: the train's or the car's.
    std::string bonusKey = "drive.bonus";
    engine::Ref<engine::Label> bestLabel;
    // Optional: on a line, how well the train stopped (perfect stops, the mean distance from the
    // marks), when the scene has a station guide and a station was served.
    engine::Ref<engine::Label> stopsLabel;
    engine::Ref<engine::Object> newRecord;  // shown when this drive set the record
    // Played, once a drive, when this drive set the record.
    std::shared_ptr<engine::SoundClip> newRecordSound;

    void Fill();

    void OnEnable() override;
    void OnUpdate() override;

private:
    bool filled_ = false;
    bool celebrated_ = false;  // the record's sound was played for this drive
    int filledRevision_ = -1;  // the string tables' revision the texts were written in
};

}  // namespace game
