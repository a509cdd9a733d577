#pragma once

#include <memory>

#include "engine/render/Renderer.h"

namespace engine {

// ComponentOf for renderers: `class MeshRenderer : public RendererOf<MeshRenderer>`.
template <class T>
using RendererOf = ComponentOf<T, Renderer>;

}  // namespace engine
