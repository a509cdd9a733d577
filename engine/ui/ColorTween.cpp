/*
 * Moves a blend factor between 0 and 1 each update and writes the resulting colour to a widget.
 * The play methods set the direction and enable the component, OnUpdate steps the factor and
 * handles its ends by style, and Apply passes the colour to the target or to the object's own
 * components.
 */
#include "engine/ui/ColorTween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/EngineText.h"
#include "engine/ui/Label.h"
#include "engine/ui/SpriteWidget.h"

namespace engine {

namespace {
bool SetColor(Component* c, const glm::vec4& color) {
    if (auto* label = dynamic_cast<Label*>(c)) {
        label->color = color;
    } else if (auto* text = dynamic_cast<EngineText*>(c)) {
        text->color = color;
    } else if (auto* sprite = dynamic_cast<SpriteWidget*>(c)) {
        sprite->color = color;
    } else {
        return false;
    }
    return true;
}
}  // namespace

void ColorTween::PlayForward() {
    direction_ = 1;
    SetEnabled(true);
}

void ColorTween::PlayReverse() {
    direction_ = -1;
    SetEnabled(true);
}

void ColorTween::ResetToBeginning() {
    // A reverse run begins at `to`, so its start is factor 1.
    factor_ = direction_ > 0 ? 0.0f : 1.0f;
    Apply();
}

glm::vec4 ColorTween::value() const {
    return from + (to - from) * factor_;
}

void ColorTween::OnUpdate() {
    const Time& time = Engine::Get().time();
    const float dt = ignoreTimeScale ? time.unscaledDeltaTime : time.deltaTime;
    // No duration: straight to the end of the current direction.
    factor_ = duration > 0 ? factor_ + direction_ * dt / duration : (direction_ > 0 ? 1.0f : 0.0f);
    bool finished = false;
    switch (style) {
        case TweenStyle::Once:
            finished = direction_ > 0 ? factor_ >= 1 : factor_ <= 0;
            break;
        case TweenStyle::Loop:
            // Wraps by the fraction: 1.25 becomes 0.25, and in reverse -0.25 becomes 0.75.
            if (factor_ > 1 || factor_ < 0) {
                factor_ -= std::floor(factor_);
            }
            break;
        case TweenStyle::PingPong:
            // Reflects the overshoot so no time is lost at the turn: 1.2 becomes 0.8, now moving
            // back.
            if (factor_ > 1) {
                factor_ = 2 - factor_;
                direction_ = -1;
            } else if (factor_ < 0) {
                factor_ = -factor_;
                direction_ = 1;
            }
            break;
    }
    // Cuts a Once tween's overshoot, and a PingPong step too long for one reflection: 2.5 reflects
    // to -0.5 and ends at 0.
    factor_ = std::clamp(factor_, 0.0f, 1.0f);
    Apply();
    if (finished) {
        // Disabled before the event, so a listener that calls PlayReverse leaves the tween
        // enabled.
        SetEnabled(false);
        onFinished.Raise();
    }
}

void ColorTween::Apply() {
    const glm::vec4 color = value();
    if (target) {
        // SetColor does the tinting inside this condition, so it must come before the flag test to
        // run every time.
        if (!SetColor(target.Get(), color) && !warnedTarget_) {
            warnedTarget_ = true;
            Log::Warning(
                fmt::format("ColorTween on {}: target {} is not a Label, EngineText or "
                            "Sprite; nothing is tinted",
                            HasObject() ? object().Path() : "no object", target->TypeName()));
        }
        return;
    }
    if (!HasObject()) {
        return;
    }
    // The first component that accepts a colour ends the search; later ones keep theirs.
    for (const auto& c : object().components()) {
        if (SetColor(c.get(), color)) {
            return;
        }
    }
}

}  // namespace engine
