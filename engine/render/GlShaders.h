#pragma once

namespace engine::shaders {

// Lit meshes, instanced: one directional light, ambient, exp2 fog.
inline constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in mat3 aNormalMatrix;
layout(location = 10) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = aNormalMatrix * aNormal;
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * world;
}
)";

inline constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform vec3 uLightDirection;  // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform int uFog;
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec4 fragColor;
void main() {
    vec4 base = vColor * texture(uTexture, vUv);
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uLightDirection), 0.0);
    vec3 lit = base.rgb * (uAmbient + uLightColor * diffuse);
    if (uFog != 0) {
        float d = distance(vWorld, uCameraPosition) * uFogDensity;
        lit = mix(uFogColor, lit, clamp(exp(-d * d), 0.0, 1.0));
    }
    fragColor = vec4(lit, base.a);
}
)";

// Unlit quads (world sprites, particles, UI), optionally fogged; round dots for bare particles.
inline constexpr const char* kQuadVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
void main() {
    vWorld = aPosition;
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kQuadFragment = R"(#version 330 core
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uRound;
uniform vec3 uCameraPosition;
uniform int uFog;
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec4 fragColor;
void main() {
    vec4 c = vColor * texture(uTexture, vUv);
    if (uRound != 0) {
        c.a *= 1.0 - smoothstep(0.4, 1.0, length(vUv * 2.0 - 1.0));
    }
    if (c.a <= 0.002) {
        discard;
    }
    if (uFog != 0) {
        float d = distance(vWorld, uCameraPosition) * uFogDensity;
        c.rgb = mix(uFogColor, c.rgb, clamp(exp(-d * d), 0.0, 1.0));
    }
    fragColor = c;
}
)";

// The sky behind everything: the material's colour, times its texture read as a panorama
// (longitude across, zenith at the top row), so a texture one pixel wide is a vertical gradient.
inline constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInverseViewProj;  // of the camera's rotation only
uniform vec4 uColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 far = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w);
    float u = atan(dir.x, dir.z) / 6.2831853 + 0.5;
    float v = 0.5 - asin(clamp(dir.y, -1.0, 1.0)) / 3.1415927;
    fragColor = vec4((uColor * texture(uTexture, vec2(u, v))).rgb, 1.0);
}
)";

}  // namespace engine::shaders
