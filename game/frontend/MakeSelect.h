#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace game {

// The vehicle carousel: one preview shown at a time, stepped left and right
// with wrap-around; Load starts the drive with the shown vehicle and Close
// comes back to the selection, which still shows the vehicle last chosen.
class MakeSelect : public engine::ComponentOf<MakeSelect> {
public:
    static engine::Ref<MakeSelect> Instance;

    engine::Ref<engine::Object> selectContainer;     // the selection screen
    engine::Ref<engine::Object> gameContainer;       // the drive screen
    std::vector<engine::Ref<engine::Object>> items;  // previews, by vehicle index
    int32_t levelIndex = 0;                          // the vehicle index shown now
    int32_t maxIndex = 0;                            // set at creation: items count minus 1
    int32_t prevIndex = 0;                           // shown before the last step

    void ShowSelect();
    void CloseSelect();
    void SwitchLeft();
    void SwitchRight();
    void Load();
    void Close();

    void OnCreate() override;
    void OnStart() override;

private:
    void SetPreviewActive(int32_t index, bool active);
};

}  // namespace game
