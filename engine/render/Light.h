#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

// The scene's directional light, shining along its object's forward axis. The renderer uses the
// first active one; it also carries the scene's ambient light, which lights what faces away.
// Without any light the world is drawn in the default ambient alone.
class Light : public ComponentOf<Light> {
public:
    static constexpr glm::vec4 kDefaultAmbient{0.4f, 0.4f, 0.4f, 1};

    glm::vec4 color{1, 0.96f, 0.84f, 1};  // RGB used; alpha ignored
    float intensity = 1;
    glm::vec4 ambientColor = kDefaultAmbient;
    // Whether what it lights casts shadows (when the renderer draws them). A lamp standing in for
    // lights under a roof (a tunnel's) casts none: the roof would shade all it lights.
    bool shadows = true;

    // The first active and enabled light of the running engine, or null.
    static Light* Main();
};

}  // namespace engine
