#pragma once

#include "engine/render/MeshData.h"

namespace engine {

// A mesh in GL buffers (positions at attribute 0, normals 1, uvs 2). Needs a current context.
class GlMesh {
public:
    explicit GlMesh(const MeshData& data);
    ~GlMesh();
    GlMesh(const GlMesh&) = delete;
    GlMesh& operator=(const GlMesh&) = delete;

    void Draw() const;

private:
    unsigned vao_ = 0;
    unsigned vbo_ = 0;
    unsigned ebo_ = 0;
    int indexCount_ = 0;
};

}  // namespace engine
