/*
 * Works out a UI object's rectangle by first resolving its nearest placed ancestor, recursively up
 * to the screen. Nothing is cached, so a resized window or a moved parent counts from the next
 * call.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Object.h"
#include "engine/platform/Screen.h"
#include "engine/ui/PortraitLayout.h"
#include "engine/ui/UiSafeArea.h"
#include "engine/ui/UiScale.h"

namespace engine {

UiRect RectTransform::ReferenceScreen() {
    const float scale = UiScale::Current().scale;
    return UiRect{
        {0, 0},
        glm::vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())) /
            scale};
}

bool RectTransform::Portrait() {
    return Screen::height() > Screen::width();
}

UiRect RectTransform::Rect() const {
    return Placed().rect;
}

RectTransform::Frame RectTransform::Placed() const {
    Frame parent{ReferenceScreen(), true};
    if (HasObject()) {
        // Ancestors without a RectTransform are passed over.
        for (Object* up = object().parent(); up; up = up->parent()) {
            if (const auto* rect = up->GetComponent<RectTransform>()) {
                parent = rect->Placed();
                break;
            }
        }
    }
    // The parent's screen flag is passed on too, so children of nested fill containers still get
    // the safe area.
    if (fill) {
        return parent;
    }
    const UiRect frame = parent.screen && safeArea ? UiSafeArea::Rect() : parent.rect;
    glm::vec2 a = anchor, o = offset, s = size, p = pivot;
    if (HasObject() && Portrait()) {
        if (const auto* portrait = object().GetComponent<PortraitLayout>()) {
            a = portrait->anchor;
            o = portrait->offset;
            s = portrait->size;
            p = portrait->pivot;
        }
    }
    const glm::vec2 anchorPoint = frame.min + a * frame.size;
    // In a 1280x720 frame, anchor (1, 0), offset (-20, 20), size (100, 50) and pivot (1, 0) give
    // min (1160, 20). The false keeps children from being narrowed again.
    return Frame{UiRect{anchorPoint + o - p * s, s}, false};
}

glm::vec2 RectTransform::ToScreenPixels(const glm::vec2& reference) {
    return UiScale::Current().ToScreen(reference);
}

glm::vec2 RectTransform::FromScreenPixels(const glm::vec2& screen) {
    return UiScale::Current().ToReference(screen);
}

}  // namespace engine
