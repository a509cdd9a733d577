/*
 * Turns a pair of GLSL sources into a linked program and sets its uniforms by name. Build compiles
 * and links, Use makes the program current, and each Set finds its target through Location, which
 * asks GL for a name once and keeps the answer. The glUniform calls write to the program in use,
 * so Use must come before Set.
 */
#include "engine/render/GlProgram.h"

#include <epoxy/gl.h>

#include <fmt/format.h>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"

namespace engine {

namespace {
GLuint Compile(GLenum kind, const char* source, const std::string& name) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char text[2048] = {};
        glGetShaderInfoLog(shader, sizeof text, nullptr, text);
        Log::Error(fmt::format("Shader {} ({}): {}", name,
                               kind == GL_VERTEX_SHADER ? "vertex" : "fragment", text));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
}  // namespace

GlProgram::~GlProgram() {
    if (program_) {
        glDeleteProgram(program_);
    }
}

bool GlProgram::Build(const std::string& name, const char* vertexSource,
                      const char* fragmentSource) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, name);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, name);
    // Both stages are compiled before either is tested, so one failed build logs the errors of
    // both. glDeleteShader ignores 0, so the failed stage needs no check.
    if (!vs || !fs) {
        glDeleteShader(vs);
        glDeleteShader(fs);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // An attached shader is only marked for deletion here; GL frees it along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char text[2048] = {};
        glGetProgramInfoLog(program_, sizeof text, nullptr, text);
        Log::Error(fmt::format("Shader {} (link): {}", name, text));
        glDeleteProgram(program_);
        // Back to 0, so the destructor does not delete the program a second time.
        program_ = 0;
        return false;
    }
    return true;
}

void GlProgram::Use() const {
    glUseProgram(program_);
}

int GlProgram::Location(const char* uniform) {
    auto it = locations_.find(uniform);
    if (it == locations_.end()) {
        // A name GL does not know gives -1, which is kept too; glUniform silently ignores that
        // location.
        it = locations_.emplace(uniform, glGetUniformLocation(program_, uniform)).first;
    }
    return it->second;
}

void GlProgram::Set(const char* uniform, int value) {
    glUniform1i(Location(uniform), value);
}
void GlProgram::Set(const char* uniform, float value) {
    glUniform1f(Location(uniform), value);
}
void GlProgram::Set(const char* uniform, const glm::vec2& value) {
    glUniform2fv(Location(uniform), 1, glm::value_ptr(value));
}
void GlProgram::Set(const char* uniform, const glm::vec3& value) {
    glUniform3fv(Location(uniform), 1, glm::value_ptr(value));
}
void GlProgram::Set(const char* uniform, const glm::vec4& value) {
    glUniform4fv(Location(uniform), 1, glm::value_ptr(value));
}
void GlProgram::Set(const char* uniform, const glm::mat3& value) {
    glUniformMatrix3fv(Location(uniform), 1, GL_FALSE, glm::value_ptr(value));
}
void GlProgram::Set(const char* uniform, const glm::mat4& value) {
    glUniformMatrix4fv(Location(uniform), 1, GL_FALSE, glm::value_ptr(value));
}

}  // namespace engine
