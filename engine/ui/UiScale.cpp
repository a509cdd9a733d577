#include "engine/ui/UiScale.h"

#include <algorithm>

#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"

namespace engine {

UiScale UiScale::ForScreen(int width, int height) {
    const glm::vec2 screen(std::max(width, 1), std::max(height, 1));
    const glm::vec2 reference(RectTransform::kReferenceWidth, RectTransform::kReferenceHeight);
    UiScale s;
    s.scale = std::min(screen.x / reference.x, screen.y / reference.y);
    s.offset = (screen - reference * s.scale) * 0.5f;
    return s;
}

UiScale UiScale::Current() {
    return ForScreen(Screen::width(), Screen::height());
}

}  // namespace engine
