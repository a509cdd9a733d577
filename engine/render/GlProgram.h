#pragma once

#include <map>
#include <string>

#include <glm/glm.hpp>

namespace engine {

// A linked GLSL program with its uniform locations looked up once. Needs a current GL context
// for its whole life.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // False, after logging the compiler's message under `name`, when it does not build.
    bool Build(const std::string& name, const char* vertexSource, const char* fragmentSource);
    void Use() const;

    void Set(const char* uniform, int value);
    void Set(const char* uniform, float value);
    void Set(const char* uniform, const glm::vec2& value);
    void Set(const char* uniform, const glm::vec3& value);
    void Set(const char* uniform, const glm::vec4& value);
    void Set(const char* uniform, const glm::mat3& value);
    void Set(const char* uniform, const glm::mat4& value);

private:
    int Location(const char* uniform);

    unsigned program_ = 0;
    std::map<std::string, int> locations_;
};

}  // namespace engine
