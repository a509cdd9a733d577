#include "game/drive/CarRecovery.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/world/RoadSnap.h"
#include "vehicles/CarController.h"

namespace game {

void CarRecovery::OnStart() {
    anchor_ = transform().position();
    ShowButton(false);
}

bool CarRecovery::PedalsPressed() const {
    // What reaches the wheels, so an AI driver at the wheel counts as well as the player.
    const auto* car = object().GetComponent<vehicles::CarController>();
    return car && (car->throttleInput > 0 || car->footBrakeInput < 0);
}

void CarRecovery::OnUpdate() {
    const float dt = engine::Engine::Get().time().deltaTime;
    if (dt <= 0) {
        return;
    }
    const glm::vec3 here = transform().position();
    if (glm::distance(here, anchor_) > progressMetres) {
        anchor_ = here;
        stuckTime = 0;
    } else if (PedalsPressed()) {
        stuckTime += dt;
    } else if (!IsStuck()) {
        stuckTime = 0;  // resting, not stuck; once the button is up it stays until used
    }
    ShowButton(IsStuck());
}

void CarRecovery::Reset() {
    // The Reset button serves every car of the garage; only the one out on the drive moves.
    if (!object().activeInHierarchy()) {
        return;
    }
    if (RoadSnap::PutBack(object())) {
        ++resets;
        engine::Log::Info(fmt::format("{} reset onto the road", object().Path()));
    }
    anchor_ = transform().position();
    stuckTime = 0;
    ShowButton(false);
}

void CarRecovery::ShowButton(bool shown) {
    if (engine::Object* button = resetButton.Get(); button && button->activeSelf() != shown) {
        button->SetActive(shown);
    }
}

}  // namespace game
