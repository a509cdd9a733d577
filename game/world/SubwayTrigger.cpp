/*
 * Sets two lists of objects to opposite states when a collider tagged Player enters; leaving the
 * trigger doesn't switch them back.
 */
#include "game/world/SubwayTrigger.h"

#include "engine/physics/Collider.h"

namespace game {

void SubwayTrigger::OnTriggerEnter(engine::Collider& other) {
    if (other.object().CompareTag("Player")) {
        Activate(activeState);
    }
}

void SubwayTrigger::Activate(bool flag) {
    for (const auto& o : subwayObjects) {
        o->SetActive(flag);
    }
    for (const auto& o : deactivateObjects) {
        o->SetActive(!flag);
    }
}

}  // namespace game
