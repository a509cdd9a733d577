#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/Label.h"

namespace game {

// Hints for a first drive, each shown when it applies until the player has done it once: release
// the brake, power away, brake to stop at the mark, open the doors, close them to drive on. What
// was done is stored (a key per hint, "Hint_<name>" = 1), so a hint never comes back in a later
// run. One hint at a time, on a panel that sits clear of every control.
class FirstDriveHints : public engine::ComponentOf<FirstDriveHints> {
public:
    enum Hint { ReleaseBrake, Power, StopAtMark, OpenDoors, CloseDoors, Count };

    engine::Ref<engine::Object> panel;
    engine::Ref<engine::Label> hintLabel;
    float approachMetres = 150;   // the stop hint shows from this far before a mark
    float closeAfterSeconds = 3;  // the close-doors hint waits this long with the doors open

    int shownHint = -1;  // the hint on screen, -1 for none

    static std::string StoredKey(int hint);
    bool IsDone(int hint) const;

    void OnStart() override;
    void OnUpdate() override;

private:
    bool Applies(int hint) const;
    void MarkDone(int hint);
    void Show(int hint);

    bool done_[Count] = {};
    double doorsOpenSince_ = -1;
};

}  // namespace game
