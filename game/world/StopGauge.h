#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteWidget.h"

namespace game {

// The stopping gauge: while the train comes into a station it has not served, a bar under the
// guide's lines shows where the cab's front is against the platform's STOP mark (the green zone
// in the middle). The scale is finer near the mark, so the last metres read clearly. The marker
// turns red while the train runs too fast to stop at the mark on the full brake, and green once
// the front is within the mark's tolerance.
//
// Reads the station guide and the drive's speed; writes only the gauge's own widgets.
class StopGauge : public engine::ComponentOf<StopGauge> {
public:
    engine::Ref<engine::Object> gauge;  // shown and hidden as a whole
    engine::Ref<engine::RectTransform> marker;
    engine::Ref<engine::SpriteWidget> markerSprite;  // optional: coloured by the state
    float approachMetres = 60;                       // shown from this far before the mark
    float halfWidth = 200;  // reference pixels from the mark to either end of the bar
    // Full-brake stopping distance per squared speed (metres per speed unit squared).
    float brakeMetresPerSpeedSquared = 1.0f / 15;
    glm::vec4 runningColor{1, 1, 1, 1};
    glm::vec4 tooFastColor{1, 0.3f, 0.25f, 1};
    glm::vec4 atMarkColor{0.45f, 1, 0.5f, 1};

    // The marker's place for a front this many metres short of the mark (< 0: past it), from
    // -halfWidth (approachMetres or more short) through 0 (at the mark) to halfWidth.
    float MarkerOffset(float metresShort) const;
    // The bar's half-width for the mark's tolerance, where the green zone ends.
    float ZoneHalfWidth() const;

    // After the frame's other work, so it shows the guide's distance of this frame.
    void OnLateUpdate() override;
};

}  // namespace game
