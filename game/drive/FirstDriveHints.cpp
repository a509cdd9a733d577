/*
 * Shows the player one driving hint at a time and remembers in the settings store which are
 * learned. Each frame OnUpdate first marks what the player has done, then picks the
 * lowest-numbered unlearned hint whose condition in Applies holds, and hides the panel when there
 * is none.
 */
#include "game/drive/FirstDriveHints.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/data/SettingsStore.h"
#include "game/drive/MakeGame.h"
#include "game/drive/StoredInt.h"
#include "game/frontend/GameText.h"
#include "game/world/StationGuide.h"
#include "game/world/Train.h"

namespace game {

namespace {

// Every hint's stored name and string table key, in one place.
constexpr const char* kHintNames[FirstDriveHints::Count] = {"ReleaseBrake", "Power", "StopAtMark",
                                                            "OpenDoors", "CloseDoors"};
// Indexed by the same hint numbers as kHintNames, so both lists must keep the same order.
constexpr const char* kHintKeys[FirstDriveHints::Count] = {
    "hint.releaseBrake", "hint.power", "hint.stopAtMark", "hint.openDoors", "hint.closeDoors",
};

double GameTime() {
    return engine::Engine::Get().time().time;
}

}  // namespace

std::string FirstDriveHints::StoredKey(int hint) {
    // Hint 1 gives "Hint_Power". Renaming an entry makes its hint count as unlearned again, since
    // the old key is no longer read.
    return std::string("Hint_") + kHintNames[hint];
}

bool FirstDriveHints::IsDone(int hint) const {
    return hint >= 0 && hint < Count && done_[hint];
}

void FirstDriveHints::OnStart() {
    for (int h = 0; h < Count; ++h) {
        done_[h] = ReadStoredInt(StoredKey(h)) != 0;
    }
    Show(-1);
}

void FirstDriveHints::OnUpdate() {
    const Train* cab = Train::Instance.Get();
    const MakeGame* game = MakeGame::Instance.Get();
    if (!cab || !game) {
        return;
    }
    if (cab->isDoorOpen) {
        // Only the first open frame takes the time, so the value tells how long the doors have
        // been open; -1 means closed.
        if (doorsOpenSince_ < 0) {
            doorsOpenSince_ = GameTime();
        }
    } else {
        doorsOpenSince_ = -1;
    }
    // What the player just did counts whether or not its hint was on screen.
    if (!cab->isBreak) {
        MarkDone(ReleaseBrake);
    }
    if (cab->isAccel) {
        MarkDone(Power);
    }
    const StationGuide* guide = StationGuide::Instance.Get();
    const bool atPlatform = guide && std::fabs(guide->distanceToMark) <= guide->platformReach;
    // Power has to be learned first, or a train that begins its drive standing at a platform would
    // count as having stopped there.
    if (game->carSpeed == 0 && atPlatform && IsDone(Power)) {
        MarkDone(StopAtMark);
    }
    if (cab->isDoorOpen) {
        MarkDone(OpenDoors);
    } else if (IsDone(OpenDoors) && shownHint == CloseDoors) {
        // shownHint still holds the previous frame's choice here, because Show runs last. Closing
        // the doors without the hint on screen does not count.
        MarkDone(CloseDoors);
    }
    int next = -1;
    if (game->isStart) {
        for (int h = 0; h < Count && next < 0; ++h) {
            if (!done_[h] && Applies(h)) {
                next = h;
            }
        }
    }
    Show(next);
}

bool FirstDriveHints::Applies(int hint) const {
    const Train& cab = *Train::Instance;
    const MakeGame& game = *MakeGame::Instance;
    const StationGuide* guide = StationGuide::Instance.Get();
    switch (hint) {
        case ReleaseBrake:
            return cab.isBreak && !cab.isDoorOpen;
        case Power:
            return !cab.isBreak && !cab.isAccel && !cab.isDoorOpen;
        case StopAtMark:
            // Only while rolling toward a mark still ahead: if approachMetres were 200, a distance
            // of 150 would show the hint and -5, past the mark, would not.
            return guide && game.carSpeed > 0 && guide->distanceToMark > 0 &&
                   guide->distanceToMark < approachMetres;
        case OpenDoors:
            // Short of the mark or past it both count: with a platformReach of 20, 15 and -15 both
            // pass.
            return guide && game.carSpeed == 0 && !cab.isDoorOpen &&
                   std::fabs(guide->distanceToMark) <= guide->platformReach;
        case CloseDoors:
            return cab.isDoorOpen && doorsOpenSince_ >= 0 &&
                   GameTime() - doorsOpenSince_ >= closeAfterSeconds;
        default:
            return false;
    }
}

void FirstDriveHints::MarkDone(int hint) {
    // The calls repeat every frame while a condition lasts, so this keeps the setting from being
    // written each time.
    if (done_[hint]) {
        return;
    }
    done_[hint] = true;
    engine::Engine::Get().settings().SetInt(StoredKey(hint), 1);
}

void FirstDriveHints::Show(int hint) {
    shownHint = hint;
    if (panel && panel->activeSelf() != (hint >= 0)) {
        panel->SetActive(hint >= 0);
    }
    if (hint >= 0) {
        // Set on every call, so the text changes when one hint directly follows another and the
        // panel is already up.
        GameText::Show(*hintLabel, kHintKeys[hint]);
    }
}

}  // namespace game
