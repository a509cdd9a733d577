/*
 * Presses one button by its path, but only after checking that a click at its centre would land on
 * it. A failed lookup or test logs a warning and returns false, so callers can end their run.
 */
#include "app/AutoplayPress.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/platform/ButtonClicker.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

namespace app {

bool PressAsPlayer(engine::Engine& engine, const std::string& path) {
    engine::Object* o = engine.Find(path);
    engine::Button* button = o ? o->GetComponent<engine::Button>() : nullptr;
    const engine::RectTransform* rect = o ? o->GetComponent<engine::RectTransform>() : nullptr;
    if (!button || !rect || !o->activeInHierarchy() || !button->enabled() ||
        !button->interactable) {
        engine::Log::Warning("Autoplay: no button to press at " + path);
        return false;
    }
    // ButtonAt is given screen pixels, so the rectangle's centre is converted first.
    const glm::vec2 centre = engine::RectTransform::ToScreenPixels(rect->Rect().center());
    if (engine::ButtonClicker::ButtonAt(centre) != button) {
        engine::Log::Warning("Autoplay: " + path + " is covered by another button");
        return false;
    }
    return button->Click();
}

}  // namespace app
