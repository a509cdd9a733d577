#include "engine/platform/ButtonClicker.h"

#include "engine/core/Object.h"
#include "engine/platform/Input.h"
#include "engine/render/UiOrder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiScale.h"

namespace engine {

void ButtonClicker::BeginFrame() {
    for (const Input::Pointer& pointer : Input::pointers()) {
        // Both edges can come in one frame (a quick tap); the press is handled first.
        if (pointer.down) {
            pressed_[pointer.id].Reset(ButtonAt(pointer.position));
        }
        if (!pointer.up) {
            continue;
        }
        auto it = pressed_.find(pointer.id);
        if (it == pressed_.end()) {
            continue;
        }
        Button* pressed = it->second.Get();
        pressed_.erase(it);
        if (!pressed || ButtonAt(pointer.position) != pressed) {
            continue;
        }
        // Other fingers on the same button no longer click it when they lift.
        for (auto& [id, other] : pressed_) {
            if (other.Get() == pressed) {
                other.Reset();
            }
        }
        pressed->Click();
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
