/*
 * Reads the record once, at start; later saves leave the label unchanged.
 */
#include "game/drive/LoadBestScore.h"

#include <string>

#include "game/drive/StoredInt.h"

namespace game {

void LoadBestScore::OnStart() {
    bestScore->text = std::to_string(ReadStoredInt(recordKey));
}

}  // namespace game
