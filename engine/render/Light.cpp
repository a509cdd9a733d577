/*
 * Searches the running engine's lights afresh on every call, so disabling one lets the next take
 * over.
 */
#include "engine/render/Light.h"

#include "engine/core/Engine.h"

namespace engine {

Light* Light::Main() {
    if (!Engine::Exists()) {
        return nullptr;
    }
    for (Light* light : Engine::Get().FindObjectsOfType<Light>()) {
        if (light->IsActiveAndEnabled()) {
            return light;
        }
    }
    return nullptr;
}

}  // namespace engine
