#pragma once

#include "engine/render/MeshData.h"

namespace engine {

// A mesh in GL buffers (positions at attribute 0, normals 1, uvs 2, vertex colours 11), drawn
// instanced with one MeshInstance per copy read from `instances` (model matrix at 3..6, normal
// matrix 7..9, colour 10). Needs a current context.
class GlMesh {
public:
    GlMesh(const MeshData& data, unsigned instances);
    ~GlMesh();
    GlMesh(const GlMesh&) = delete;
    GlMesh& operator=(const GlMesh&) = delete;

    void Draw(int instanceCount) const;
    // A sphere round every vertex, in the mesh's own space: what culling tests.
    const glm::vec3& boundsCentre() const { return boundsCentre_; }
    float boundsRadius() const { return boundsRadius_; }
    int indexCount() const { return indexCount_; }

private:
    glm::vec3 boundsCentre_{0};
    float boundsRadius_ = 0;
    unsigned vao_ = 0;
    unsigned vbo_ = 0;
    unsigned ebo_ = 0;
    int indexCount_ = 0;
};

}  // namespace engine
