#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/Label.h"
#include "game/world/PickUpItemsSpawn.h"

namespace game {

// The City's compass: while a drive runs, an arrow on the HUD points from the player's car to the
// nearest waiting fare (or, while the tank runs low, the nearest fuel can) and a line under it
// names it with its distance (and, once the car is on it, says to stop there), so the player
// always knows where the next pick-up waits. The items
// are the shown ones of the spawn points under `items`; with none waiting, the compass hides.
//
// Reads the car, the spawn points and the drive's fuel; writes only its own widgets.
class PickUpFinder : public engine::ComponentOf<PickUpFinder> {
public:
    engine::Ref<engine::Object> vehicle;  // left empty: the car the drive opened
    engine::Ref<engine::Object> items;    // the spawn points are its children
    engine::Ref<engine::Object> compass;  // shown and hidden as a whole
    engine::Ref<engine::Object> arrow;    // turned in the screen's plane; drawn pointing right
    engine::Ref<engine::Label> label;     // optional
    std::string tagForFuel = "Fuel";
    float lowFuel = 0.35f;  // fraction of a tank under which fuel comes first
    // Within this many metres of it, the line says to stop there (the items are taken standing).
    float stopReach = 7;

    // What it points at, for the HUD and tests: "" (nothing), tagForFuel, or "Fare".
    std::string pointing;
    float metres = 0;   // to it, on the ground
    float bearing = 0;  // degrees clockwise from the car's forward, within (-180, 180]

    void OnStart() override;
    void OnLateUpdate() override;

private:
    void Hide();

    std::vector<engine::Ref<PickUpItemsSpawn>> spots_;
    std::string shownKey_;
    long shownMetres_ = -1;
    int shownRevision_ = -1;
};

}  // namespace game
