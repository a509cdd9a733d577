#pragma once

#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/data/FieldCodec.h"

// Rotations in scene files and the console as [x, y, z, w], the order editors show them in.
template <>
struct engine::FieldCodec<glm::quat> {
    static std::string TypeName() { return "quat"; }
    static void Read(glm::quat& v, const nlohmann::json& j, LoadContext&) {
        glm::vec4 xyzw{0, 0, 0, 0};
        VectorCodec<4>::Read(xyzw, j);
        v = glm::quat(xyzw.w, xyzw.x, xyzw.y, xyzw.z);
    }
    static nlohmann::json Write(const glm::quat& v) {
        return VectorCodec<4>::Write(glm::vec4(v.x, v.y, v.z, v.w));
    }
};
