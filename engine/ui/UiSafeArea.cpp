/*
 * Holds the insets and the strip as state shared by the whole program, and works out the usable
 * rectangle from them on request. Insets stay in window pixels until Rect divides them by the
 * current scale, so a resize needs no new conversion; the strip is already in reference pixels.
 */
#include "engine/ui/UiSafeArea.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiScale.h"

namespace engine {

namespace {
struct Insets {
    float left = 0, right = 0, bottom = 0, top = 0;
};
Insets insets;
float strip = 0;
}  // namespace

void UiSafeArea::SetInsets(float left, float right, float bottom, float top) {
    insets = {std::max(left, 0.0f), std::max(right, 0.0f), std::max(bottom, 0.0f),
              std::max(top, 0.0f)};
}

void UiSafeArea::SetAdStrip(float referenceHeight) {
    strip = std::max(referenceHeight, 0.0f);
}

float UiSafeArea::adStrip() {
    return strip;
}

UiRect UiSafeArea::Rect() {
    const UiRect screen = RectTransform::ReferenceScreen();
    const float scale = UiScale::Current().scale;
    // The banner sits on the bottom edge, over any home-bar inset: the larger of the two counts.
    const glm::vec2 min(insets.left / scale, std::max(insets.bottom / scale, strip));
    const glm::vec2 max = screen.size - glm::vec2(insets.right, insets.top) / scale;
    // Insets larger than the screen give size 0, not a negative one.
    return UiRect{min, glm::max(max - min, glm::vec2(0, 0))};
}

void UiSafeArea::Reset() {
    insets = {};
    strip = 0;
}

}  // namespace engine
