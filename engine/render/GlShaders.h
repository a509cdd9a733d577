#pragma once

namespace engine::shaders {

// The first lines of every shader: GLSL 3.30 on desktop GL, GLSL ES 3.00 (which wants the
// precision stated) under WebGL 2. The bodies are written in what both languages share.
#ifdef __EMSCRIPTEN__
#define METRODRIVE_GLSL_VERSION "#version 300 es"
#define METRODRIVE_GLSL_HEADER \
    METRODRIVE_GLSL_VERSION "\nprecision highp float;\nprecision highp int;"
#else
#define METRODRIVE_GLSL_VERSION "#version 330 core"
#define METRODRIVE_GLSL_HEADER METRODRIVE_GLSL_VERSION
#endif
inline constexpr const char* kVersion = METRODRIVE_GLSL_VERSION;

// Lit meshes, instanced: one directional light with its shadow map, ambient, exp2 fog. Colours
// (material, texture, light, fog) are sRGB, vertex colours linear; lighting is done in linear space
// and the result written back as sRGB.
inline constexpr const char* kMeshVertex = METRODRIVE_GLSL_HEADER R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in mat3 aNormalMatrix;
layout(location = 10) in vec4 aColor;
layout(location = 11) in vec4 aVertexColor;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vVertexColor;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = aNormalMatrix * aNormal;
    vUv = aUv;
    vColor = aColor;
    vVertexColor = aVertexColor;
    gl_Position = uViewProj * world;
}
)";

inline constexpr const char* kMeshFragment = METRODRIVE_GLSL_HEADER R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vVertexColor;  // linear, as glTF keeps vertex colours
uniform sampler2D uTexture;
uniform highp sampler2DShadow uShadowMap;
uniform int uShadows;
uniform mat4 uShadowMatrix;   // world to shadow-map [0, 1] coordinates
uniform float uShadowTexel;   // one texel of the map, in world metres
uniform vec3 uLightDirection;  // the way the light travels
uniform vec3 uLightColor;      // linear, times the light's intensity
uniform vec3 uAmbient;         // linear
uniform vec3 uCameraPosition;
uniform int uFog;
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec4 fragColor;
vec3 toLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
float lightReaching(vec3 n, float facing) {
    if (uShadows == 0 || facing <= 0.0) {
        return 1.0;
    }
    // Pushed off the surface along its normal, more where the light grazes it: no acne, and
    // too little to lift a shadow off its caster.
    vec3 p = vWorld + n * uShadowTexel * (1.0 + 2.0 * (1.0 - facing));
    vec4 s = uShadowMatrix * vec4(p, 1.0);
    vec3 c = s.xyz / s.w;
    if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) {
        return 1.0;
    }
    // One filtered tap: the sampler blends the 2x2 comparisons, a soft edge a texel wide.
    return texture(uShadowMap, c);
}
void main() {
    vec4 base = vColor * texture(uTexture, vUv);
    vec3 albedo = toLinear(base.rgb) * vVertexColor.rgb;
    base.a *= vVertexColor.a;
    vec3 n = normalize(vNormal);
    float facing = dot(n, -uLightDirection);
    float diffuse = max(facing, 0.0) * lightReaching(n, facing);
    vec3 lit = albedo * (uAmbient + uLightColor * diffuse);
    if (uFog != 0) {
        float d = distance(vWorld, uCameraPosition) * uFogDensity;
        lit = mix(toLinear(uFogColor), lit, clamp(exp(-d * d), 0.0, 1.0));
    }
    fragColor = vec4(pow(lit, vec3(1.0 / 2.2)), base.a);
}
)";

// Depth only, from the light, for the shadow map.
inline constexpr const char* kShadowVertex = METRODRIVE_GLSL_HEADER R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 aModel;
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * (aModel * vec4(aPosition, 1.0));
}
)";

inline constexpr const char* kShadowFragment = METRODRIVE_GLSL_HEADER R"(
out vec4 fragColor;
void main() {
    fragColor = vec4(1.0);
}
)";

// Unlit quads (world sprites, particles, UI), optionally fogged; round dots for bare particles.
inline constexpr const char* kQuadVertex = METRODRIVE_GLSL_HEADER R"(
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

inline constexpr const char* kQuadFragment = METRODRIVE_GLSL_HEADER R"(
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
// (longitude across, zenith at the top row), so a texture one pixel wide is a vertical gradient,
// with the main light's sun in it.
inline constexpr const char* kSkyVertex = METRODRIVE_GLSL_HEADER R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = METRODRIVE_GLSL_HEADER R"(
in vec2 vNdc;
uniform mat4 uInverseViewProj;  // of the camera's rotation only
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform int uSun;
uniform vec3 uSunDirection;  // towards the sun
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
    vec4 far = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w);
    float u = atan(dir.x, dir.z) / 6.2831853 + 0.5;
    float v = 0.5 - asin(clamp(dir.y, -1.0, 1.0)) / 3.1415927;
    vec3 c = (uColor * texture(uTexture, vec2(u, v))).rgb;
    if (uSun != 0) {
        float d = max(dot(dir, uSunDirection), 0.0);
        float disc = smoothstep(0.9991, 0.9995, d);
        c += uSunColor * (disc * 1.5 + pow(d, 32.0) * 0.35 + pow(d, 4.0) * 0.08);
    }
    fragColor = vec4(min(c, vec3(1.0)), 1.0);
}
)";

}  // namespace engine::shaders
