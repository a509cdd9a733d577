#include "engine/ui/RectTransform.h"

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

glm::vec2 RectTransform::ToScreenPixels(const glm::vec2& reference) {
    return reference * glm::vec2(static_cast<float>(Screen::width()) / kReferenceWidth,
                                 static_cast<float>(Screen::height()) / kReferenceHeight);
}

glm::vec2 RectTransform::FromScreenPixels(const glm::vec2& screen) {
    return screen * glm::vec2(kReferenceWidth / static_cast<float>(Screen::width()),
                              kReferenceHeight / static_cast<float>(Screen::height()));
}

}  // namespace engine
