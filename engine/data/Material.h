#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/data/FieldCodec.h"

namespace engine {

// A surface look by name, from assets/materials.json: a colour and an optional texture sprite.
class Material {
public:
    Material() = default;
    Material(std::string name, const glm::vec4& color, std::string texture = {})
        : name_(std::move(name)), color_(color), texture_(std::move(texture)) {}

    const std::string& name() const { return name_; }
    const glm::vec4& color() const { return color_; }  // RGBA 0..1
    // The sprite name of the texture; empty when the material is a plain colour.
    const std::string& texture() const { return texture_; }

private:
    std::string name_;
    glm::vec4 color_{1, 1, 1, 1};
    std::string texture_;
};

// "material:NAME"; null or "" leave the field unset.
template <>
struct FieldCodec<std::shared_ptr<Material>> {
    static std::string TypeName() { return "material"; }
    static void Read(std::shared_ptr<Material>& v, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json Write(const std::shared_ptr<Material>& v);
};

}  // namespace engine
