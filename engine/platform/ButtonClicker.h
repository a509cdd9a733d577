#pragma once

#include <glm/glm.hpp>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

namespace engine {

// Turns the primary pointer (mouse button 0, or a touch) into button clicks: a press and a
// release over the same button click it. It reads Input, so add it to the engine after the
// InputSystem; the console's `mouse` commands click through it as the real mouse does.
class ButtonClicker : public EngineSystem {
public:
    void BeginFrame() override;

    // The topmost button under a window pixel (origin bottom-left): the last one drawn among the
    // active, enabled and interactable buttons whose rectangle holds the point in the reference
    // layout. Null when none.
    static Button* ButtonAt(const glm::vec2& screenPixels);

private:
    Ref<Button> pressed_;
};

}  // namespace engine
