/*
 * Keeps levelIndex as the single record of the chosen vehicle: the switches move it and swap the
 * previews, and Load hands it to MakeGame. The selection and drive containers are toggled as a
 * pair, so one of them is active at a time. Close leaves levelIndex alone, which is why the last
 * choice is still on show.
 */
#include "game/frontend/MakeSelect.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "game/drive/MakeGame.h"

namespace game {

engine::Ref<MakeSelect> MakeSelect::Instance;

void MakeSelect::OnCreate() {
    Instance = this;
    // The last valid index, used by both switches to wrap; an empty list gives -1.
    maxIndex = static_cast<int32_t>(items.size()) - 1;
    SetPreviewActive(0, true);
}

void MakeSelect::OnStart() {
    ShowSelect();
}

void MakeSelect::ShowSelect() {
    selectContainer->SetActive(true);
    gameContainer->SetActive(false);
}

void MakeSelect::CloseSelect() {
    selectContainer->SetActive(false);
    gameContainer->SetActive(true);
}

void MakeSelect::SwitchLeft() {
    prevIndex = levelIndex;
    // With three previews maxIndex is 2, so stepping left from 0 lands on 2, and SwitchRight from
    // 2 lands on 0.
    levelIndex = levelIndex == 0 ? maxIndex : levelIndex - 1;
    SetPreviewActive(prevIndex, false);
    SetPreviewActive(levelIndex, true);
}

void MakeSelect::SwitchRight() {
    prevIndex = levelIndex;
    SetPreviewActive(levelIndex, false);
    levelIndex = levelIndex == maxIndex ? 0 : levelIndex + 1;
    SetPreviewActive(prevIndex, false);
    SetPreviewActive(levelIndex, true);
}

void MakeSelect::Load() {
    MakeGame::Instance->Open(levelIndex);
    CloseSelect();
}

void MakeSelect::Close() {
    ShowSelect();
    MakeGame::Instance->Close();
}

void MakeSelect::SetPreviewActive(int32_t index, bool active) {
    // An empty or short list is a scene mistake; it must not read past the end.
    if (index < 0 || static_cast<std::size_t>(index) >= items.size()) {
        engine::Log::Error(
            fmt::format("MakeSelect on {}: no vehicle preview at index {} ({} in items)",
                        object().Path(), index, items.size()));
        return;
    }
    items[static_cast<std::size_t>(index)]->SetActive(active);
}

}  // namespace game
