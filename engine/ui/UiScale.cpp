/*
 * Derives one scale from the window size, ignoring orientation by comparing long and short sides.
 */
#include "engine/ui/UiScale.h"

#include <algorithm>

#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"

namespace engine {

UiScale UiScale::ForScreen(int width, int height) {
    const float w = static_cast<float>(std::max(width, 1));
    // At least 1, so the scale callers divide by stays above zero.
    const float h = static_cast<float>(std::max(height, 1));
    UiScale s;
    // 2400x1080 gives min(1.875, 1.5) = 1.5, a 1600x720 reference screen.
    s.scale = std::min(std::max(w, h) / RectTransform::kReferenceWidth,
                       std::min(w, h) / RectTransform::kReferenceHeight);
    return s;
}

UiScale UiScale::Current() {
    return ForScreen(Screen::width(), Screen::height());
}

}  // namespace engine
