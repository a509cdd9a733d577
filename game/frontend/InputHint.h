#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace game {

// Of two hints on how to drive, shows the one for the device in hand: the keys on a computer,
// the on-screen controls on a phone, so nobody is told to press keys they do not have.
class InputHint : public engine::ComponentOf<InputHint> {
public:
    engine::Ref<engine::Object> keys;   // shown where the keyboard drives
    engine::Ref<engine::Object> touch;  // shown on a touch screen

    void OnEnable() override;
};

}  // namespace game
