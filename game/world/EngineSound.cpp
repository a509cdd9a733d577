/*
 * Each frame crossfades the layers by volume alone, from the car's speed and pedal inputs;
 * starting the loops is not done here.
 */
#include "game/world/EngineSound.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "vehicles/CarController.h"

namespace game {

void EngineSound::OnUpdate() {
    const auto* car = object().GetComponent<vehicles::CarController>();
    if (!car || layers.empty()) {
        return;
    }
    const float top = car->MaxSpeed();
    share = top > 0 ? std::clamp(car->CurrentSpeed() / top, 0.0f, 1.0f) : 0;
    // In reverse a negative footBrakeInput counts as throttle; otherwise that term is zero.
    const float loudness =
        idleVolume + throttleVolume * std::max(car->throttleInput,
                                               -car->footBrakeInput * (car->IsReversing() ? 1 : 0));
    const float steps = static_cast<float>(layers.size() > 1 ? layers.size() - 1 : 1);
    for (std::size_t i = 0; i < layers.size(); ++i) {
        engine::SoundSource* source = layers[i].Get();
        if (!source) {
            continue;
        }
        const float place = layers.size() > 1 ? static_cast<float>(i) / steps : 0;
        // Falls linearly to silence at the neighbouring layers' places: with three layers and a
        // share of 0.75 the weights are 0, 0.5 and 0.5.
        const float weight = std::max(0.0f, 1 - std::fabs(share - place) * steps);
        source->SetVolume(loudness * weight);
    }
}

}  // namespace game
