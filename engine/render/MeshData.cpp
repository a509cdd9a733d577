/*
 * Builds the engine's built-in meshes in code, with normals, UVs and triangle indices. Flat faces
 * come from one quad helper; round shapes come from a profile of points swept around the y axis,
 * with discs closing the cylinder. The helpers append to the mesh they are given and number their
 * indices from the vertex count they find, so several can fill one mesh in turn.
 */
#include "engine/render/MeshData.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

namespace engine {

namespace {

constexpr int kSegments = 32;  // around the y axis
constexpr int kRings = 16;     // pole to pole on a sphere

// The right and up vectors are half extents, so the quad is twice as long each way. Callers pick
// them so that right x up points against the normal, which sets the winding: for a +y face, x
// cross z gives -y. Negating just one of them would reverse it.
void AddQuad(MeshData& m, const glm::vec3& centre, const glm::vec3& right, const glm::vec3& up,
             const glm::vec3& normal) {
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({centre - right - up, normal, {0, 1}});
    m.vertices.push_back({centre + right - up, normal, {1, 1}});
    m.vertices.push_back({centre + right + up, normal, {1, 0}});
    m.vertices.push_back({centre - right + up, normal, {0, 0}});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

MeshData Box() {
    MeshData m;
    const float h = 0.5f;
    AddQuad(m, {0, 0, -h}, {h, 0, 0}, {0, h, 0}, {0, 0, -1});
    AddQuad(m, {0, 0, h}, {-h, 0, 0}, {0, h, 0}, {0, 0, 1});
    AddQuad(m, {h, 0, 0}, {0, 0, h}, {0, h, 0}, {1, 0, 0});
    AddQuad(m, {-h, 0, 0}, {0, 0, -h}, {0, h, 0}, {-1, 0, 0});
    AddQuad(m, {0, h, 0}, {h, 0, 0}, {0, 0, h}, {0, 1, 0});
    AddQuad(m, {0, -h, 0}, {h, 0, 0}, {0, 0, -h}, {0, -1, 0});
    return m;
}

MeshData Plane() {
    MeshData m;
    AddQuad(m, {0, 0, 0}, {5, 0, 0}, {0, 0, 5}, {0, 1, 0});
    return m;
}

// A surface of revolution about y: profile points (radius, height, normal in the r-y plane),
// joined ring to ring.
struct ProfilePoint {
    float radius;
    float y;
    glm::vec2 normal;  // (outwards, up)
    float v;
};

// Each ring has 33 vertices for 32 segments: the last repeats the first one's position with u = 1
// instead of 0, so the texture does not run backwards across the seam. The profile must go from
// low to high y, as the winding depends on it.
void AddLathe(MeshData& m, const std::vector<ProfilePoint>& profile) {
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    for (const ProfilePoint& p : profile) {
        for (int s = 0; s <= kSegments; ++s) {
            const float u = static_cast<float>(s) / kSegments;
            const float a = u * glm::two_pi<float>();
            const glm::vec3 dir(std::sin(a), 0, std::cos(a));
            m.vertices.push_back({dir * p.radius + glm::vec3(0, p.y, 0),
                                  glm::normalize(dir * p.normal.x + glm::vec3(0, p.normal.y, 0)),
                                  {u, p.v}});
        }
    }
    const std::uint32_t row = kSegments + 1;
    // Compared as r + 1 because size() - 1 would wrap on an empty profile. With base 0, r = 1 and
    // s = 2, a is 35 and b, one ring on, is 68.
    for (std::uint32_t r = 0; r + 1 < profile.size(); ++r) {
        for (std::uint32_t s = 0; s < kSegments; ++s) {
            const std::uint32_t a = base + r * row + s;
            const std::uint32_t b = a + row;
            m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    }
}

// The rim needs vertices of its own: those of the side have outward normals, and sharing them
// would shade the edge as if it were rounded.
void AddCap(MeshData& m, float y, float radius, float normalY) {
    const auto centre = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({{0, y, 0}, {0, normalY, 0}, {0.5f, 0.5f}});
    for (int s = 0; s <= kSegments; ++s) {
        const float a = static_cast<float>(s) / kSegments * glm::two_pi<float>();
        m.vertices.push_back({{std::sin(a) * radius, y, std::cos(a) * radius},
                              {0, normalY, 0},
                              {0.5f + 0.5f * std::sin(a), 0.5f - 0.5f * std::cos(a)}});
    }
    for (std::uint32_t s = 0; s < kSegments; ++s) {
        m.indices.insert(m.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
    }
}

// Rings of a sphere of radius r centred at height cy, from latitude `from` to `to` (radians,
// -pi/2 at the bottom pole).
void AddSphereBand(std::vector<ProfilePoint>& profile, float r, float cy, float from, float to,
                   int rings, float v0, float v1) {
    // Both ends are included, giving rings + 1 points; rings must be above 0, since t divides by
    // it.
    for (int i = 0; i <= rings; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rings);
        const float lat = from + (to - from) * t;
        profile.push_back({r * std::cos(lat),
                           cy + r * std::sin(lat),
                           {std::cos(lat), std::sin(lat)},
                           v0 + (v1 - v0) * t});
    }
}

MeshData Cylinder() {
    MeshData m;
    AddLathe(m, {{0.5f, -1, {1, 0}, 1}, {0.5f, 1, {1, 0}, 0}});
    AddCap(m, 1, 0.5f, 1);
    AddCap(m, -1, 0.5f, -1);
    return m;
}

MeshData Sphere() {
    MeshData m;
    std::vector<ProfilePoint> profile;
    AddSphereBand(profile, 0.5f, 0, -glm::half_pi<float>(), glm::half_pi<float>(), kRings, 1, 0);
    AddLathe(m, profile);
    return m;
}

MeshData Capsule() {
    MeshData m;
    std::vector<ProfilePoint> profile;
    // The lower band ends at y = -0.5 and the upper starts at 0.5, both at radius 0.5, so the
    // lathe's join between them becomes the straight wall.
    AddSphereBand(profile, 0.5f, -0.5f, -glm::half_pi<float>(), 0, kRings / 2, 1, 0.75f);
    AddSphereBand(profile, 0.5f, 0.5f, 0, glm::half_pi<float>(), kRings / 2, 0.25f, 0);
    AddLathe(m, profile);
    return m;
}

}  // namespace

MeshData MeshData::Primitive(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Plane:
            return Plane();
        case PrimitiveType::Cylinder:
            return Cylinder();
        case PrimitiveType::Sphere:
            return Sphere();
        case PrimitiveType::Capsule:
            return Capsule();
        case PrimitiveType::Box:
        default:
            return Box();
    }
}

}  // namespace engine
