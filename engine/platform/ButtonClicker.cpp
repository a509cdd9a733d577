#include "engine/platform/ButtonClicker.h"

#include "engine/core/Object.h"
#include "engine/platform/Input.h"
#include "engine/render/UiOrder.h"
#include "engine/ui/UiScale.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void ButtonClicker::BeginFrame() {
    // Both edges can come in one frame (a quick tap); the press is handled first.
    if (Input::GetMouseButtonDown(0)) {
        pressed_.Reset(ButtonAt(Input::mousePosition()));
    }
    if (Input::GetMouseButtonUp(0)) {
        Button* released = ButtonAt(Input::mousePosition());
        Button* pressed = pressed_.Get();
        pressed_.Reset();
        if (released && released == pressed) {
            released->Click();
        }
    }
}

Button* ButtonClicker::ButtonAt(const glm::vec2& screenPixels) {
    const glm::vec2 point = UiScale::Current().ToReference(screenPixels);
    Button* top = nullptr;
    for (Object* o : UiObjectsInDrawOrder()) {
        const auto* rect = o->GetComponent<RectTransform>();
        for (Button* b : o->GetComponents<Button>()) {
            if (b->enabled() && b->interactable && rect->Rect().Contains(point)) {
                top = b;
            }
        }
    }
    return top;
}

}  // namespace engine
