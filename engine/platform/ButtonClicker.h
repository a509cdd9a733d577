#pragma once

#include <map>

#include <glm/glm.hpp>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

namespace engine {

// Turns the pointers (mouse button 0, every finger) into button clicks: a press and a release of
// one pointer over the same button click it. Each pointer presses its own button, so two fingers
// work two buttons; two fingers on one button click it once. It reads Input, so add it to the
// engine after the InputSystem; the console's `mouse` commands click through it as the real
// mouse does.
class ButtonClicker : public EngineSystem {
public:
    void BeginFrame() override;

    // The topmost button under a window pixel (origin bottom-left): the last one drawn among the
    // active, enabled and interactable buttons whose rectangle holds the point in the reference
    // layout. Null when none.
    static Button* ButtonAt(const glm::vec2& screenPixels);

private:
    std::map<long long, Ref<Button>> pressed_;  // by pointer id
};

}  // namespace engine
