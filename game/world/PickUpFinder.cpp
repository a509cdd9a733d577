/*
 * Picks one target per late update out of the spawn points gathered at start, stores it in
 * pointing, metres and bearing, and then shows it through the compass, arrow and label. Hide is
 * the common way out when no drive runs, no car is active or no item waits; it clears pointing but
 * leaves metres and bearing at their last values. Points added under items after OnStart are not
 * found, since the list is built only there.
 */
#include "game/world/PickUpFinder.h"

#include <cmath>
#include <limits>

#include "engine/data/Strings.h"
#include "game/drive/MakeGame.h"
#include "game/frontend/GameText.h"

namespace game {

void PickUpFinder::OnStart() {
    // Cleared first so that a second start does not list the points twice.
    spots_.clear();
    if (engine::Object* holder = items.Get()) {
        for (const auto& child : holder->children()) {
            if (PickUpItemsSpawn* spot = child->GetComponent<PickUpItemsSpawn>()) {
                spots_.emplace_back(spot);
            }
        }
    }
}

void PickUpFinder::Hide() {
    pointing.clear();
    if (engine::Object* shown = compass.Get(); shown && shown->activeSelf()) {
        shown->SetActive(false);
    }
}

void PickUpFinder::OnLateUpdate() {
    const MakeGame* game = MakeGame::Instance.Get();
    // An assigned vehicle wins over the drive's player; if it is inactive, the compass hides
    // rather than falling back.
    const engine::Object* car = vehicle ? vehicle.Get() : (game ? game->player.Get() : nullptr);
    if (!game || !game->isStart || !car || !car->activeInHierarchy()) {
        Hide();
        return;
    }
    const engine::Transform& from = car->transform();
    const glm::vec3 here = from.position();
    const bool wantFuel = game->fuel < lowFuel;
    // The nearest waiting item of each kind, on the ground.
    float best[2] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    glm::vec3 at[2] = {glm::vec3(0), glm::vec3(0)};
    for (const engine::Ref<PickUpItemsSpawn>& ref : spots_) {
        const PickUpItemsSpawn* spot = ref.Get();
        const engine::Object* item = spot ? spot->itemModel.Get() : nullptr;
        if (!spot || !spot->isSpawn || !item || !item->activeInHierarchy()) {
            continue;
        }
        const glm::vec3 p = item->transform().position();
        const float d = std::hypot(p.x - here.x, p.z - here.z);
        // Slot 1 is fuel and slot 0 is every other tag, so an item with an unexpected tag counts
        // as a fare.
        const int kind = item->tag() == tagForFuel ? 1 : 0;
        if (d < best[kind]) {
            best[kind] = d;
            at[kind] = p;
        }
    }
    const bool haveFare = best[0] < std::numeric_limits<float>::max();
    const bool haveFuel = best[1] < std::numeric_limits<float>::max();
    if (!haveFare && !haveFuel) {
        Hide();
        return;
    }
    // Fuel wins when the tank is low and a can waits, or when no fare does. With a low tank and no
    // can, the arrow still leads to a fare.
    const int kind = (wantFuel && haveFuel) || !haveFare ? 1 : 0;
    pointing = kind == 1 ? tagForFuel : "Fare";
    metres = best[kind];
    const glm::vec3 local = from.InverseTransformDirection(at[kind] - here);
    // Zero is straight ahead: a local offset of (1, 0, 1) gives atan2(1, 1), which is 45 degrees.
    // The factor turns radians into degrees.
    bearing = std::atan2(local.x, local.z) * 57.29578f;

    if (engine::Object* shown = compass.Get(); shown && !shown->activeSelf()) {
        shown->SetActive(true);
    }
    // A bearing of 0 turns the art by 90 degrees, so it points up; a bearing of 90 leaves it
    // unturned.
    if (engine::Object* a = arrow.Get()) {
        // The art points right; the screen's angles turn counter-clockwise.
        a->transform().SetLocalEulerAngles({0, 0, 90 - bearing});
    }
    if (engine::Label* text = label.Get()) {
        // Rewritten only when what it says changes: a label's layout is not free.
        const bool onIt = metres <= stopReach;
        const std::string key = kind == 1 ? (onIt ? "city.find.stopFuel" : "city.find.fuel")
                                          : (onIt ? "city.find.stopFare" : "city.find.fare");
        const long rounded = std::lround(metres);
        // The revision is compared too, so the line is also rewritten when the strings change
        // while key and distance stay the same.
        if (key != shownKey_ || rounded != shownMetres_ ||
            shownRevision_ != engine::Strings::Revision()) {
            shownKey_ = key;
            shownMetres_ = rounded;
            shownRevision_ = engine::Strings::Revision();
            GameText::ShowFormat(*text, key, {std::to_string(rounded)});
        }
    }
}

}  // namespace game
