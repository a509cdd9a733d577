#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/TweenStyle.h"

namespace engine {

// Blends a widget's colour from `from` to `to` over `duration` seconds. It animates only while
// enabled: PlayForward enables it; a Once tween disables itself at its end. The target is a
// Label, EngineText or Sprite widget; unset, the first of them on the tween's own object.
class ColorTween : public ComponentOf<ColorTween> {
public:
    glm::vec4 from{1, 1, 1, 1};
    glm::vec4 to{1, 1, 1, 1};
    float duration = 1;  // seconds
    TweenStyle style = TweenStyle::Once;
    bool ignoreTimeScale = true;  // unscaled time: UI keeps animating while the game is paused
    Ref<Component> target;
    ActionEvent onFinished;  // a Once tween reached its end

    // Plays towards `to` from where the tween stands, and enables it.
    void PlayForward();
    // Plays back towards `from`, and enables it.
    void PlayReverse();
    // Goes back to the start of the current direction and shows that colour; the enabled flag is
    // left as it is.
    void ResetToBeginning();
    // 0 at `from`, 1 at `to`.
    float factor() const { return factor_; }
    glm::vec4 value() const;

    void OnUpdate() override;

private:
    void Apply();

    float factor_ = 0;
    float direction_ = 1;  // +1 forward, -1 reverse
    bool warnedTarget_ = false;
};

}  // namespace engine
