/*
 * Tints a widget by one of three cab flags. OnStart turns the state text into an enum once, so
 * OnUpdate compares no strings each frame, and a later change of state has no effect until OnStart
 * runs again.
 */
#include "game/world/CabStateLight.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace game {

void CabStateLight::OnStart() {
    if (!face) {
        face = object().GetComponent<engine::SpriteWidget>();
    }
    if (state == "power") {
        watched_ = Watched::Power;
    } else if (state == "brake") {
        watched_ = Watched::Brake;
    } else if (state == "doors") {
        watched_ = Watched::Doors;
    } else {
        // The warning is given here once; OnUpdate then leaves the widget's colour alone, whatever
        // it was.
        watched_ = Watched::Unknown;
        engine::Log::Warning(fmt::format(
            "CabStateLight on {}: state \"{}\" is none of power, brake, doors; the button stays "
            "unlit",
            object().Path(), state));
    }
}

void CabStateLight::OnUpdate() {
    const Train* cab = train ? train.Get() : Train::Instance.Get();
    engine::SpriteWidget* widget = face.Get();
    if (!cab || !widget || watched_ == Watched::Unknown) {
        return;
    }
    const bool on = watched_ == Watched::Power   ? cab->isAccel
                    : watched_ == Watched::Brake ? cab->isBreak
                                                 : cab->isDoorOpen;
    widget->color = on ? onColor : offColor;
}

}  // namespace game
