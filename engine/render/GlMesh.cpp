#include "engine/render/GlMesh.h"

#include <algorithm>
#include <cstddef>

#include "engine/render/MeshInstance.h"
#include "engine/render/OpenGl.h"

namespace engine {

GlMesh::GlMesh(const MeshData& data, unsigned instances)
    : indexCount_(static_cast<int>(data.indices.size())) {
    if (!data.vertices.empty()) {
        glm::vec3 lo = data.vertices[0].position;
        glm::vec3 hi = lo;
        for (const MeshVertex& v : data.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        boundsCentre_ = (lo + hi) * 0.5f;
        for (const MeshVertex& v : data.vertices) {
            boundsRadius_ = std::max(boundsRadius_, glm::distance(v.position, boundsCentre_));
        }
    }
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(11);
    glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, color)));
    glBindBuffer(GL_ARRAY_BUFFER, instances);
    const auto instanceStride = static_cast<GLsizei>(sizeof(MeshInstance));
    auto perInstance = [&](GLuint location, GLint size, std::size_t offset) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, instanceStride,
                              reinterpret_cast<const void*>(offset));
        glVertexAttribDivisor(location, 1);
    };
    for (GLuint column = 0; column < 4; ++column) {
        perInstance(3 + column, 4, offsetof(MeshInstance, model) + column * sizeof(glm::vec4));
    }
    for (GLuint column = 0; column < 3; ++column) {
        perInstance(7 + column, 3,
                    offsetof(MeshInstance, normalMatrix) + column * sizeof(glm::vec3));
    }
    perInstance(10, 4, offsetof(MeshInstance, color));
    glBindVertexArray(0);
}

GlMesh::~GlMesh() {
    glDeleteBuffers(1, &ebo_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

void GlMesh::Draw(int instanceCount) const {
    glBindVertexArray(vao_);
    glDrawElementsInstanced(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr, instanceCount);
}

}  // namespace engine
