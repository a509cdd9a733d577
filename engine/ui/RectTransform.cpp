#include "engine/ui/RectTransform.h"

#include "engine/ui/UiScale.h"

#include "engine/core/Object.h"
#include "engine/platform/Screen.h"

namespace engine {

UiRect RectTransform::Rect() const {
    UiRect parent = ReferenceScreen();
    if (HasObject()) {
        for (Object* up = object().parent(); up; up = up->parent()) {
            if (const auto* rect = up->GetComponent<RectTransform>()) {
                parent = rect->Rect();
                break;
            }
        }
    }
    const glm::vec2 anchorPoint = parent.min + anchor * parent.size;
    return UiRect{anchorPoint + offset - pivot * size, size};
}

// The layout keeps its aspect ratio in any window: scaled to fit, centred, with bars.
glm::vec2 RectTransform::ToScreenPixels(const glm::vec2& reference) {
    return UiScale::Current().ToScreen(reference);
}

glm::vec2 RectTransform::FromScreenPixels(const glm::vec2& screen) {
    return UiScale::Current().ToReference(screen);
}

}  // namespace engine
