#pragma once

#include <memory>

#include "engine/render/Renderer.h"

namespace engine {

// ComponentOf for renderers: `class MeshRenderer : public RendererOf<MeshRenderer>`.
template <class T>
class RendererOf : public Renderer {
public:
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<T>(static_cast<const T&>(*this));
    }
    void CopyFieldsFrom(const Component& original) override {
        static_cast<T&>(*this) = static_cast<const T&>(original);
    }
};

}  // namespace engine
