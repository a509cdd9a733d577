/*
 * Takes MakeGame::Instance once, at start; a later change is not followed.
 */
#include "game/drive/Rudder.h"

#include "game/drive/MakeGame.h"

namespace game {

void Rudder::OnStart() {
    GS = MakeGame::Instance;
}

}  // namespace game
