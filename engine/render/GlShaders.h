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

inline constexpr const char* kHeader = METRODRIVE_GLSL_HEADER "\n";

// Lit meshes, instanced: one directional light with its shadow map, ambient, exp2 fog. Colours
// (material, texture, light, fog) are sRGB, vertex colours linear; lighting is done in linear space
// and the result written back as sRGB. Built in variants, as llvmpipe and phones pay for every
// instruction of every fragment: TEXTURED (else the texture is white and not read), SHADOWS, FOG.
// What is the same across a triangle (the instance's colour made linear, the point looked up in
// the shadow map, the sunlight a flat face gets) is worked out per vertex: llvmpipe's time goes
// on the fragments, and low-poly faces have one normal each, so the light is exact there.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in mat3 aNormalMatrix;
layout(location = 10) in vec4 aColor;        // sRGB
layout(location = 11) in vec4 aVertexColor;  // linear, as glTF keeps vertex colours
uniform mat4 uViewProj;
uniform vec3 uLightDirection;  // the way the light travels
uniform mat4 uShadowMatrix;    // world to shadow-map [0, 1] coordinates
uniform float uShadowTexel;    // one texel of the map, in world metres
uniform vec3 uLightColor;      // linear, times the light's intensity
uniform vec3 uAmbient;         // linear
out vec4 vColor;  // linear: the instance's colour times the vertex colour
out float vGlow;  // a lamp's least brightness as a share of its colour; 0 for what is not a lamp
#if SHADOWS
out vec3 vSun;  // the direct light a lit point gets, linear
out vec3 vShadow;
#else
out vec3 vLight;  // ambient and direct light together, linear
#endif
#if TEXTURED
out vec2 vUv;
#endif
#if FOG
out vec3 vFromCamera;
uniform vec3 uCameraPosition;
#endif
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vec3 n = normalize(aNormalMatrix * aNormal);
    float facing = clamp(dot(n, -uLightDirection), 0.0, 1.0);
    // (a * b)^2.2 = a^2.2 * b^2.2: the instance's share of the texture's conversion, once.
    vColor = vec4(pow(max(aColor.rgb, vec3(0.0)), vec3(2.2)) * aVertexColor.rgb,
                  aColor.a * aVertexColor.a);
    // A colour over 1 is a lamp: it shines with its own hue at full strength whatever light
    // falls on it (in a tunnel's dim ambient too), and brighter light only whitens it.
    float peak = max(vColor.r, max(vColor.g, vColor.b));
    vGlow = peak > 1.0 ? 1.0 / peak : 0.0;
#if TEXTURED
    vUv = aUv;
#endif
#if SHADOWS
    // Pushed off the surface along its normal, more where the light grazes it: no acne, and
    // too little to lift a shadow off its caster. The light's view is orthographic, so the
    // point interpolates exactly across the triangle.
    vSun = uLightColor * facing;
    vShadow = (uShadowMatrix * vec4(world.xyz + n * uShadowTexel * (3.0 - 2.0 * facing), 1.0)).xyz;
#else
    vLight = uAmbient + uLightColor * facing;
#endif
#if FOG
    vFromCamera = world.xyz - uCameraPosition;
#endif
    gl_Position = uViewProj * world;
}
)";

inline constexpr const char* kMeshFragment = R"(
in vec4 vColor;
in float vGlow;
#if TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
#if SHADOWS
in vec3 vSun;
in vec3 vShadow;
uniform vec3 uAmbient;  // linear
uniform highp sampler2DShadow uShadowMap;
#endif
#if !SHADOWS
in vec3 vLight;
#endif
#if FOG
in vec3 vFromCamera;
uniform vec3 uFogColor;      // linear
uniform float uFogDensity2;  // the density squared, per square metre
#endif
out vec4 fragColor;
// x^(1/2.2) on [0, 1] from three square roots, within a third of a step of 8-bit output: a
// pow is a log and an exp on every channel of every fragment.
vec3 toSrgb(vec3 x) {
    vec3 s1 = sqrt(max(x, vec3(0.0)));
    vec3 s2 = sqrt(s1);
    vec3 s3 = sqrt(s2);
    return 0.9124454 * s1 + 0.1617951 * s2 - 0.0327298 * s3 - 0.0422765 * x;
}
#if TEXTURED
// x^2.2 on [0, 1] as x^2 (a + b x + c x^2), within a step of 8-bit output once made sRGB again;
// a pow costs a log and an exp per channel of every textured fragment.
vec3 toLinear(vec3 x) {
    return x * x * (0.614911 + x * (0.627186 - 0.246273 * x));
}
#endif
void main() {
    vec3 albedo = vColor.rgb;
    float alpha = vColor.a;
#if TEXTURED
    vec4 t = texture(uTexture, vUv);
    albedo *= toLinear(t.rgb);
    alpha *= t.a;
#endif
#if SHADOWS
    // One filtered tap: the sampler blends the 2x2 comparisons, a soft edge a texel wide.
    // Outside the map, and beyond its far end, is lit.
    bool inside = all(greaterThan(vShadow.xy, vec2(0.0))) && all(lessThan(vShadow, vec3(1.0)));
    float sun = inside ? texture(uShadowMap, vShadow) : 1.0;
    vec3 lit = albedo * (uAmbient + vSun * sun);
#else
    vec3 lit = albedo * vLight;
#endif
    lit = max(lit, albedo * vGlow);
#if FOG
    lit = mix(uFogColor, lit, exp(-dot(vFromCamera, vFromCamera) * uFogDensity2));
#endif
    fragColor = vec4(toSrgb(min(lit, vec3(1.0))), alpha);
}
)";

// Depth only, from the light, for the shadow map.
inline constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 aModel;
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * (aModel * vec4(aPosition, 1.0));
}
)";

inline constexpr const char* kShadowFragment = R"(
out vec4 fragColor;
void main() {
    fragColor = vec4(1.0);
}
)";

// Unlit quads (world sprites, particles, UI), optionally fogged; round dots for bare particles.
inline constexpr const char* kQuadVertex = R"(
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

inline constexpr const char* kQuadFragment = R"(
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

// The sky behind everything, drawn after the opaque world at the far plane so only the pixels
// left uncovered pay for it: the material's colour, times its texture read as a panorama
// (longitude across, zenith at the top row; TEXTURED only, a plain sky needs none of that), so a
// texture one pixel wide is a vertical gradient, with the main light's sun in it.
inline constexpr const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProj;  // of the camera's rotation only
uniform vec4 uColor;
uniform int uSun;
uniform vec3 uSunDirection;  // towards the sun
uniform vec3 uSunColor;
#if TEXTURED
uniform sampler2D uTexture;
#endif
out vec4 fragColor;
void main() {
    vec4 far = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w);
    vec3 c = uColor.rgb;
#if TEXTURED
    float u = atan(dir.x, dir.z) / 6.2831853 + 0.5;
    float v = 0.5 - asin(clamp(dir.y, -1.0, 1.0)) / 3.1415927;
    c *= texture(uTexture, vec2(u, v)).rgb;
#endif
    if (uSun != 0) {
        float d = max(dot(dir, uSunDirection), 0.0);
        float disc = smoothstep(0.9991, 0.9995, d);
        float d4 = d * d;
        d4 *= d4;
        float d32 = d4 * d4;
        d32 *= d32;
        d32 *= d32;
        c += uSunColor * (disc * 1.5 + d32 * 0.35 + d4 * 0.08);
    }
    fragColor = vec4(min(c, vec3(1.0)), 1.0);
}
)";

}  // namespace engine::shaders
