/*
 * Collects the active objects that have a RectTransform, in the order ForEachLiveObject visits
 * them; without an engine the list is empty.
 */
#include "engine/render/UiOrder.h"

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"

namespace engine {

std::vector<Object*> UiObjectsInDrawOrder() {
    std::vector<Object*> found;
    if (!Engine::Exists()) {
        return found;
    }
    Engine::Get().ForEachLiveObject([&](Object& o) {
        if (o.activeInHierarchy() && o.GetComponent<RectTransform>()) {
            found.push_back(&o);
        }
    });
    return found;
}

}  // namespace engine
