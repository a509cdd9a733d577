#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

namespace engine {

class SpriteWidget;

// Moves a focus through the buttons on screen with the arrow keys or a pad's D-pad and presses
// the focused one with Enter or the pad's A. Only buttons that do something and lie on top at
// their centre take the focus, so an open panel keeps it inside itself. The focus shows once a
// key moves it: the button's sprite is tinted `focusColor` until the focus leaves. With
// onlyWhileStopped it works only while game time stands (the selection, pause and end panels of
// a drive), so the same keys steer while driving.
class FocusNavigator : public ComponentOf<FocusNavigator> {
public:
    bool onlyWhileStopped = false;
    glm::vec4 focusColor{1, 0.85f, 0.3f, 1};

    Button* focused() const { return focused_.Get(); }
    // Moves the focus one step in a direction (x right, y up); the first step only shows it.
    void Move(const glm::vec2& direction);
    // Clicks the focused button; false when there is none.
    bool Press();

    void OnUpdate() override;
    void OnDisable() override;

private:
    void Focus(Button* button);
    bool Usable(Button* button) const;

    Ref<Button> focused_;
    Ref<SpriteWidget> tinted_;
    glm::vec4 tintedColor_{1, 1, 1, 1};  // its own colour, put back when the focus leaves
};

}  // namespace engine
