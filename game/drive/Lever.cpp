/*
 * Passes the widget on in OnStart, which needs MakeGame::Instance, set in MakeGame::OnCreate.
 */
#include "game/drive/Lever.h"

#include "engine/core/Object.h"
#include "engine/ui/SpriteWidget.h"
#include "game/drive/MakeGame.h"

namespace game {

void Lever::OnStart() {
    MakeGame::Instance->SetLeverSprite(object().GetComponent<engine::SpriteWidget>());
}

}  // namespace game
