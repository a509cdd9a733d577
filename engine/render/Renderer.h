#pragma once

#include "engine/core/Component.h"

namespace engine {

// Base of every component that draws something in the world (meshes, sprites, particles), so a
// component can switch "the renderer" of an object off without knowing which kind it is. The
// enabled flag decides whether it is drawn.
class Renderer : public Component {
public:
    // Draw order among see-through things: higher draws later, over lower ones.
    virtual int SortingOrder() const { return 0; }
};

}  // namespace engine
