/*
 * Places and colours a marker from the guide's distance to the stop mark. OnLateUpdate first
 * decides whether the gauge shows at all, and moves the marker only while it does.
 */
#include "game/world/StopGauge.h"

#include <algorithm>
#include <cmath>

#include "game/drive/MakeGame.h"
#include "game/world/StationGuide.h"

namespace game {

float StopGauge::MarkerOffset(float metresShort) const {
    if (!(approachMetres > 0)) {
        return 0;
    }
    // A square-root scale: a metre near the mark moves the marker as far as tens far off.
    const float share =
        std::sqrt(std::min(std::fabs(metresShort), approachMetres) / approachMetres);
    return (metresShort > 0 ? -share : share) * halfWidth;
}

float StopGauge::ZoneHalfWidth() const {
    const StationGuide* guide = StationGuide::Instance.Get();
    // Negated because distances past the mark give positive offsets.
    return MarkerOffset(-(guide ? guide->markTolerance : 0));
}

void StopGauge::OnLateUpdate() {
    engine::Object* shown = gauge.Get();
    if (!shown) {
        return;
    }
    const StationGuide* guide = StationGuide::Instance.Get();
    const MakeGame* game = MakeGame::Instance.Get();
    const float metres = guide ? guide->distanceToMark : 0;
    const bool coming = guide && game && game->isStart && !guide->Served() &&
                        metres <= approachMetres && metres >= -guide->platformReach;
    if (shown->activeSelf() != coming) {
        shown->SetActive(coming);
    }
    // Below this, guide and game are both non-null, as coming requires them.
    if (!coming) {
        return;
    }
    if (engine::RectTransform* m = marker.Get()) {
        m->offset.x = MarkerOffset(metres);
    }
    if (engine::SpriteWidget* s = markerSprite.Get()) {
        const float speed = std::fabs(game->carSpeed);
        // At speed 30 the default factor gives 60 m, so the marker turns red once the mark is
        // nearer than 59.5 m with a 0.5 tolerance.
        const float stopping = speed * speed * brakeMetresPerSpeedSquared;
        if (std::fabs(metres) <= guide->markTolerance) {
            s->color = atMarkColor;
        } else if (metres > 0 && stopping > metres + guide->markTolerance) {
            s->color = tooFastColor;
        } else {
            s->color = runningColor;
        }
    }
}

}  // namespace game
