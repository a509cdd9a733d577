#pragma once

#include "engine/render/MeshData.h"

namespace engine {

// A mesh in GL buffers (positions at attribute 0, normals 1, uvs 2, vertex colours 11), drawn
// instanced with one MeshInstance per copy read from `instances` (model matrix at 3..6, normal
// matrix 7..9, colour 10). Needs a current context.
//
// Its triangles are kept in three runs: closed parts (every edge met by the same edge the other
// way round, welded by position) wound so that (b - a) x (c - a) points out of them, closed parts
// wound the other way, and the rest. A closed part seen from outside shows only the faces turned
// towards the eye, so the renderer may skip the others unseen; open parts (a sign, a plane, a
// canopy) stay drawn from both sides.
class GlMesh {
public:
    enum Run { kClosedOut = 0, kClosedIn = 1, kOpen = 2 };

    GlMesh(const MeshData& data, unsigned instances);
    ~GlMesh();
    GlMesh(const GlMesh&) = delete;
    GlMesh& operator=(const GlMesh&) = delete;

    void Draw(int instanceCount) const;
    // Draws only one run of triangles; nothing when it is empty.
    void Draw(int instanceCount, Run run) const;
    int RunTriangles(Run run) const { return runCount_[run] / 3; }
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
    int runStart_[3] = {0, 0, 0};  // in indices
    int runCount_[3] = {0, 0, 0};
};

}  // namespace engine
