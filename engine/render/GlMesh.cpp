/*
 * Uploads a mesh to GL once and draws it instanced, whole or one run at a time. Before the upload
 * SortIntoRuns welds vertices by position, peels away triangles that belong to no closed surface,
 * groups the rest into connected pieces and sorts each piece by the sign of its volume. The
 * constructor stores the sorted indices with each run's start and count, which the Draw overloads
 * use as ranges in a single index buffer. The vertex array ties together the mesh's own buffers
 * and the caller's instance buffer.
 */
#include "engine/render/GlMesh.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <numeric>
#include <unordered_map>
#include <vector>

#include "engine/render/MeshInstance.h"
#include "engine/render/OpenGl.h"

namespace engine {

namespace {

// The triangles' indices reordered into the three runs; `counts` gets each run's index count.
std::vector<std::uint32_t> SortIntoRuns(const MeshData& data, int counts[3]) {
    // Whole triangles only: 7 indices give 2 triangles, and the last index is left out of the
    // result.
    const std::size_t triangles = data.indices.size() / 3;
    // Vertices welded by exact position: a flat-shaded box repeats each corner per face.
    std::vector<std::uint32_t> weld(data.vertices.size());
    {
        struct Hash {
            std::size_t operator()(const std::array<std::uint32_t, 3>& k) const {
                return (k[0] * 73856093u) ^ (k[1] * 19349663u) ^ (k[2] * 83492791u);
            }
        };
        std::unordered_map<std::array<std::uint32_t, 3>, std::uint32_t, Hash> ids;
        ids.reserve(data.vertices.size());
        for (std::size_t i = 0; i < data.vertices.size(); ++i) {
            std::array<std::uint32_t, 3> key{};
            // The key is the bits of the three floats, so positions weld only when bitwise equal;
            // 0.0 and -0.0 stay apart.
            std::memcpy(key.data(), &data.vertices[i].position, sizeof key);
            // A new position gets the next free id and a known one keeps its first: positions P,
            // Q, P give 0, 1, 0.
            weld[i] = ids.emplace(key, static_cast<std::uint32_t>(ids.size())).first->second;
        }
    }
    const auto corner = [&](std::size_t t, int k) {
        const std::uint32_t index = data.indices[t * 3 + static_cast<std::size_t>(k)];
        // An index past the vertices gives the marker 0xffffffff instead of reading outside weld.
        // Such a triangle never joins the closed set and ends up in the kOpen run.
        return index < weld.size() ? weld[index] : 0xffffffffu;
    };
    const auto edge = [](std::uint32_t a, std::uint32_t b) {
        // Direction matters: edge(1, 2) and edge(2, 1) are different keys, which is how two
        // neighbours with matching winding are told from two that clash.
        return (static_cast<std::uint64_t>(a) << 32) | b;
    };
    std::unordered_map<std::uint64_t, int> edges;  // directed edge -> triangles of the set
    edges.reserve(data.indices.size());
    std::vector<bool> in(triangles, true);
    for (std::size_t t = 0; t < triangles; ++t) {
        in[t] = corner(t, 0) != 0xffffffffu && corner(t, 1) != 0xffffffffu &&
                corner(t, 2) != 0xffffffffu;
        for (int k = 0; k < 3 && in[t]; ++k) {
            ++edges[edge(corner(t, k), corner(t, (k + 1) % 3))];
        }
    }
    // Drops triangles with an edge nobody meets the other way, until none is left: what stays
    // is closed.
    for (bool changed = true; changed;) {
        // Dropping a triangle can open its neighbours, so passes repeat until one changes nothing.
        // A cube without one face loses the triangles round the hole first, then those next to
        // them, until none is left. Each repeat follows at least one removal, so the loop ends.
        changed = false;
        for (std::size_t t = 0; t < triangles; ++t) {
            if (!in[t]) {
                continue;
            }
            bool open = false;
            for (int k = 0; k < 3 && !open; ++k) {
                const std::uint32_t a = corner(t, k);
                const std::uint32_t b = corner(t, (k + 1) % 3);
                const auto back = edges.find(edge(b, a));
                // Also open are a side whose ends weld together and an edge used more often one
                // way than the other. The edge (a, b) was counted above, so this lookup adds no
                // entry and `back` stays valid.
                open = a == b || back == edges.end() || back->second == 0 ||
                       back->second != edges[edge(a, b)];
            }
            if (open) {
                in[t] = false;
                changed = true;
                for (int k = 0; k < 3; ++k) {
                    // Takes back exactly what this triangle added, so that later checks count only
                    // triangles still in the set.
                    --edges[edge(corner(t, k), corner(t, (k + 1) % 3))];
                }
            }
        }
    }
    // Closed pieces (triangles joined by edges), each turned out or in by its signed volume.
    std::vector<std::size_t> parent(triangles);
    std::iota(parent.begin(), parent.end(), std::size_t{0});
    const auto root = [&](std::size_t t) {
        while (parent[t] != t) {
            // Halves the path on the way up, which keeps later lookups short without changing any
            // root.
            t = parent[t] = parent[parent[t]];
        }
        return t;
    };
    {
        std::unordered_map<std::uint64_t, std::size_t> owner;  // undirected edge -> a triangle
        for (std::size_t t = 0; t < triangles; ++t) {
            if (!in[t]) {
                continue;
            }
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t a = corner(t, k);
                const std::uint32_t b = corner(t, (k + 1) % 3);
                // The smaller id goes first, so both directions of an edge share one key. The
                // first triangle seen owns the edge and later ones join its piece; pieces touching
                // only at a vertex stay separate.
                const auto [it, fresh] = owner.emplace(edge(std::min(a, b), std::max(a, b)), t);
                if (!fresh) {
                    parent[root(t)] = root(it->second);
                }
            }
        }
    }
    std::unordered_map<std::size_t, double> volume;
    for (std::size_t t = 0; t < triangles; ++t) {
        if (in[t]) {
            const glm::dvec3 a = data.vertices[data.indices[t * 3]].position;
            const glm::dvec3 b = data.vertices[data.indices[t * 3 + 1]].position;
            const glm::dvec3 c = data.vertices[data.indices[t * 3 + 2]].position;
            // Over a closed piece these terms add up to six times its signed volume, wherever the
            // origin lies: a unit cube gives 6 when wound outwards, -6 when inwards. Doubles limit
            // the rounding as large terms cancel. Only triangles in the set get here, so their
            // indices are in range.
            volume[root(t)] += glm::dot(a, glm::cross(b, c));
        }
    }
    std::vector<std::uint32_t> runs[3];
    for (std::size_t t = 0; t < triangles; ++t) {
        int run = GlMesh::kOpen;
        if (in[t]) {
            // A closed piece of no volume (a quad and its back) is left to both sides.
            const double v = volume[root(t)];
            // The limit applies to the sixfold volume: a cube of side 0.001 gives 6e-9 and counts
            // as closed, one of side 0.0005 gives 7.5e-10 and goes to kOpen.
            run = v > 1e-9 ? GlMesh::kClosedOut : v < -1e-9 ? GlMesh::kClosedIn : GlMesh::kOpen;
        }
        // The original indices are copied, not the welded ids, so each corner keeps its own
        // normal, uv and colour. Triangles keep their order within a run.
        runs[run].insert(runs[run].end(), data.indices.begin() + static_cast<std::ptrdiff_t>(t * 3),
                         data.indices.begin() + static_cast<std::ptrdiff_t>(t * 3 + 3));
    }
    std::vector<std::uint32_t> sorted;
    sorted.reserve(data.indices.size());
    for (int r = 0; r < 3; ++r) {
        counts[r] = static_cast<int>(runs[r].size());
        sorted.insert(sorted.end(), runs[r].begin(), runs[r].end());
    }
    return sorted;
}

}  // namespace

GlMesh::GlMesh(const MeshData& data, unsigned instances)
    : indexCount_(static_cast<int>(data.indices.size())) {
    if (!data.vertices.empty()) {
        glm::vec3 lo = data.vertices[0].position;
        glm::vec3 hi = lo;
        for (const MeshVertex& v : data.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        // The centre is that of the bounding box and the radius reaches the farthest vertex, so
        // the sphere holds them all but need not be the smallest. An empty mesh keeps centre and
        // radius zero.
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
    const std::vector<std::uint32_t> indices = SortIntoRuns(data, runCount_);
    // Replaces the initial count, since the sorted list may be shorter by an incomplete last
    // triangle.
    indexCount_ = static_cast<int>(indices.size());
    // Counts of 36, 0 and 6 give starts 0, 36 and 36.
    runStart_[1] = runCount_[0];
    runStart_[2] = runCount_[0] + runCount_[1];
    // The vertex array records this binding, so it must be made while vao_ is bound; the Draw
    // methods rely on it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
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
    // Each attribute pointer keeps the buffer bound when it is set: those above read vbo_, those
    // below the instance buffer. That buffer belongs to the caller, and the destructor leaves it
    // alone.
    glBindBuffer(GL_ARRAY_BUFFER, instances);
    const auto instanceStride = static_cast<GLsizei>(sizeof(MeshInstance));
    auto perInstance = [&](GLuint location, GLint size, std::size_t offset) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, instanceStride,
                              reinterpret_cast<const void*>(offset));
        // Advances once per instance instead of once per vertex.
        glVertexAttribDivisor(location, 1);
    };
    for (GLuint column = 0; column < 4; ++column) {
        // A matrix attribute takes one location per column: model column 1 is location 4, 16 bytes
        // after column 0.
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

void GlMesh::Draw(int instanceCount, Run run) const {
    if (runCount_[run] == 0) {
        return;
    }
    // The offset is in bytes: a run starting at index 36 begins at byte 144. vao_ stays bound
    // afterwards.
    glBindVertexArray(vao_);
    glDrawElementsInstanced(GL_TRIANGLES, runCount_[run], GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(static_cast<std::size_t>(runStart_[run]) *
                                                          sizeof(std::uint32_t)),
                            instanceCount);
}

}  // namespace engine
