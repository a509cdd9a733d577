#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {

// A button widget. Clicks come from the pointer or the console.
class Button : public ComponentOf<Button> {
public:
    ActionEvent onClick;
    bool interactable = true;

    // Raises onClick (its bindings in order) when interactable and active and enabled; returns
    // whether it did.
    bool Click();
};

}  // namespace engine
