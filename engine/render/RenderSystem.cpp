/*
 * Draws a frame with OpenGL into an offscreen picture: the main camera's world first, then the UI
 * over it. DrawWorld gathers the live renderers into instanced opaque batches and a blended list,
 * draws the shadow map from those batches, then the lit batches that read it, the sky, and the
 * blended things. The finished picture stays in the resolve framebuffer, where PresentToWindow and
 * ReadPixels fetch it, so both need a frame drawn before. Methods that change settings make the
 * window's context current themselves; drawing, presenting and reading back expect it to be
 * current already.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <set>

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/data/Assets.h"
#include "engine/data/Material.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GlMesh.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GlShaders.h"
#include "engine/render/Light.h"
#include "engine/render/LodGroup.h"
#include "engine/render/MeshInstance.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OpenGl.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/PngFile.h"
#include "engine/render/QuadVertex.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextCache.h"
#include "engine/render/TextureCache.h"
#include "engine/render/UiOrder.h"
#include "engine/ui/EngineText.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/UiScale.h"

namespace engine {

namespace {

// The renderer constructed last, not owned. Its destructor clears the pointer, but only while it
// still points at that renderer.
RenderSystem* current = nullptr;

// Something drawn blended, back to front within its sorting order.
struct Blended {
    // Not owned; the list is built and used up within one DrawWorld call, so the pointer need not
    // outlive the frame.
    Component* component;
    int sortingOrder;
    // Measured along the camera's forward axis, not as a straight line, so it is negative for
    // things behind the eye.
    float distance;
};

// Where a UI object's quads land in window pixels: p -> linear * p + shift, the object's own
// turn about its pivot after the turns of its UI parents about theirs, outermost last.
struct UiPlacement {
    glm::mat2 linear{1};
    glm::vec2 shift{0, 0};

    glm::vec2 Apply(const glm::vec2& p) const { return linear * p + shift; }
    // Counter-clockwise degrees about `center`, y up.
    static UiPlacement Turn(float degrees, const glm::vec2& center) {
        const float a = glm::radians(degrees);
        UiPlacement t;
        t.linear = glm::mat2(std::cos(a), std::sin(a), -std::sin(a), std::cos(a));
        // The shift makes the centre map to itself. For 90 degrees about (10, 0) it is (10, 0) -
        // (0, 10) = (10, -10), so the point (12, 0) turns to (0, 12) and lands on (10, 2), two
        // above the centre.
        t.shift = center - t.linear * center;
        return t;
    }
    // This placement applied after `inner`.
    UiPlacement After(const UiPlacement& inner) const {
        // Expands this(inner(p)): the inner shift has to pass through this turn too, before this
        // placement's own shift is added.
        return {linear * inner.linear, linear * inner.shift + shift};
    }
};

// The six planes of a view-projection's clip box, pointing inwards.
struct Frustum {
    glm::vec4 planes[6];

    explicit Frustum(const glm::mat4& m) {
        // glm stores columns, so a row is picked across them. A point is inside the clip box when
        // -w <= x <= w and likewise for y and z; -w <= x is the same as (row3 + row0) . p >= 0,
        // which gives one plane per side.
        const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
        const glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
        const glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
        const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
        const glm::vec4 raw[6] = {row3 + row0, row3 - row0, row3 + row1,
                                  row3 - row1, row3 + row2, row3 - row2};
        for (int i = 0; i < 6; ++i) {
            // Dividing by the normal's length turns the plane equation into a distance in world
            // units, which Touches can compare with a radius. The lower limit avoids dividing by
            // zero.
            planes[i] = raw[i] / std::max(glm::length(glm::vec3(raw[i])), 1e-6f);
        }
    }
    // A sphere (centre, radius) at least partly inside.
    bool Touches(const glm::vec4& sphere) const {
        for (const glm::vec4& p : planes) {
            // At a plane distance of -3 a sphere of radius 2 is outside and one of radius 4 still
            // touches. The test errs towards keeping: a sphere beyond a corner can pass all six
            // planes and merely costs a draw.
            if (glm::dot(glm::vec3(p), glm::vec3(sphere)) + p.w < -sphere.w) {
                return false;
            }
        }
        return true;
    }
};

// Approximates the sRGB curve with a power of 2.2, so 0.5 becomes about 0.22. Negative input is
// raised to 0 first, as pow is undefined for it.
glm::vec3 ToLinear(const glm::vec3& srgb) {
    return glm::pow(glm::max(srgb, glm::vec3(0)), glm::vec3(2.2f));
}

}  // namespace

// Holds the GL objects and the per-frame working data behind RenderSystem. The vectors that are
// refilled each frame are members so that their storage is reused.
struct RenderSystem::Impl {
    Window* window;
    RenderOptions options;
    bool ready = false;

    // By kTextured | kShadowed | kFogged.
    static constexpr int kTextured = 1;
    static constexpr int kShadowed = 2;
    static constexpr int kFogged = 4;
    // Indexed by the bits above: 5 is textured and fogged without shadows. The frame decides the
    // shadow and fog bits, the batch's texture decides the textured one.
    GlProgram meshPrograms[8];
    int meshVariant = 0;  // this frame's kShadowed and kFogged
    GlProgram quadProgram;
    GlProgram skyPrograms[2];  // plain, textured
    GlProgram shadowProgram;
    std::unique_ptr<GlMesh> meshes[5];
    // Shared by the meshes, which get its name when they are built; it must therefore exist before
    // the first GlMesh. Upload replaces its contents ahead of a draw.
    GLuint instanceVbo = 0;
    // Models' meshes in GL buffers, dropped once no renderer holds the mesh any more.
    struct CustomMesh {
        // Weak, so that this cache does not keep a model alive. The map's key is a bare address
        // that a later mesh may get again, which is why GlMeshOf also checks for expiry.
        std::weak_ptr<const MeshData> data;
        std::unique_ptr<GlMesh> gl;
    };
    std::map<const MeshData*, CustomMesh> customMeshes;
    // Opaque meshes of this frame by (mesh, texture), each batch one instanced draw of the
    // copies in view (and one of those in the shadow map's view).
    struct Batch {
        // These three run in parallel: index i is the same copy in each, so they must be filled
        // and cleared together.
        std::vector<MeshInstance> all;
        std::vector<glm::vec4> spheres;  // world centre and radius of each copy
        std::vector<bool> casts;         // whether each copy shadows
        // Cull's result, parallel to visibleSpheres. It is filled twice a frame, first for the
        // light's view and then for the camera's, so the shadow pass must be finished with it
        // before the lit pass starts.
        std::vector<MeshInstance> visible;
        std::vector<glm::vec4> visibleSpheres;
    };
    // Copies of one batch drawn together: the eye outside them, mirrored or not, or inside.
    std::vector<MeshInstance> facingLists[3];
    std::map<std::pair<const GlMesh*, unsigned>, Batch> batches;
    // This frame's batches in view, nearest first, so what stands in front is drawn before
    // what it hides (the ground, the far facades) and the hidden pixels are never shaded.
    struct InView {
        float distance;  // to the far side of the batch's nearest copy
        const GlMesh* mesh;
        unsigned texture;
        // Points into `batches`; a std::map keeps its nodes in place, and nothing is added or
        // erased between filling this list and drawing from it.
        Batch* batch;
    };
    std::vector<InView> inView;
    // A batch's copies in view split by whether they reach into the shadow map's box: only those
    // pay for the lookup, the rest are lit as a point outside the box is anyway.
    std::vector<MeshInstance> shadedInstances, litInstances;
    std::vector<glm::vec4> shadedSpheres, litSpheres;
    int drawCalls = 0;
    long triangles = 0;             // drawn the last frame, the shadow map's included
    long shadowTriangles = 0;       // of those, the shadow map's
    // Compared with a group's pickedFrame to tell whether its level was already chosen in this
    // frame.
    std::uint64_t frameNumber = 0;  // of DrawWorld, for the once-a-frame level picks
    float lodTanHalfFov = 1;

    // The main light's depth from above, for shadows.
    GLuint shadowFbo = 0;
    GLuint shadowTexture = 0;
    int shadowSize = 0;
    bool shadowsThisFrame = false;
    // What the map was last drawn from (the light's view, each caster's mesh and place), and
    // this frame's, to compare.
    std::vector<std::uint32_t> shadowDrawnFrom;
    std::vector<std::uint32_t> shadowNext;
    glm::mat4 shadowMatrix{1};
    glm::mat4 shadowViewProj{1};  // the light's clip space, this frame
    // World size of one shadow map texel, set by LightViewProj.
    float shadowTexel = 0;
    std::unique_ptr<TextureCache> textures;
    std::unique_ptr<TextCache> texts;
    GLuint quadVao = 0;
    GLuint quadVbo = 0;
    // The core profile refuses to draw without a vertex array bound, even when the shader takes no
    // attributes, as in DrawSky.
    GLuint emptyVao = 0;

    // Drawn into `drawFbo` (multisampled when asked), resolved into `resolveFbo`, which is read
    // back and copied to the window.
    glm::ivec2 size{0, 0};
    // The sample count after the driver's limit, with 0 for none. The options keep the number
    // asked for.
    int samples = 0;
    // The world may be drawn smaller than the picture (worldScale below 1) and stretched into it
    // before the UI is drawn at the full size, so the UI stays sharp; it is then not multisampled.
    float worldScale = 1;
    glm::ivec2 worldSize{0, 0};
    // The same name as resolveFbo when the world is neither multisampled nor scaled; code that
    // deletes or blits has to allow for that.
    GLuint drawFbo = 0;
    GLuint drawColor = 0;
    GLuint drawDepth = 0;
    GLuint resolveFbo = 0;
    GLuint resolveColor = 0;

    double lastSeconds = 0;
    // Sky names already reported missing, so a bad name logs once and not every frame.
    std::set<std::string> warnedSkies;

    // Per frame.
    glm::mat4 viewProj{1};
    glm::vec3 cameraPosition{0};
    glm::vec3 cameraRight{1, 0, 0};
    glm::vec3 cameraUp{0, 1, 0};
    glm::vec3 cameraForward{0, 0, 1};
    std::vector<QuadVertex> quads;
    unsigned quadTexture = 0;
    UiPlacement uiPlacement;  // of the UI object being drawn

    // The context must be current here, which ~RenderSystem sees to. GL ignores the name 0 in its
    // delete calls, so an Impl whose Init stopped early can be torn down the same way.
    ~Impl() {
        for (auto& m : meshes) {
            m.reset();
        }
        customMeshes.clear();
        texts.reset();
        textures.reset();
        DeleteTargets();
        DeleteShadowMap();
        glDeleteBuffers(1, &quadVbo);
        glDeleteBuffers(1, &instanceVbo);
        glDeleteVertexArrays(1, &quadVao);
        glDeleteVertexArrays(1, &emptyVao);
    }

    // Stops at the first program that fails and leaves the buffers and caches unmade; the `ready`
    // flag then keeps frames from being drawn.
    bool Init() {
        for (int v = 0; v < 8; ++v) {
            // For v = 5 this writes TEXTURED 1, SHADOWS 0 and FOG 1, matching the bit that
            // MeshProgram and SetMeshUniforms index by.
            const std::string defines = fmt::format(
                "#define TEXTURED {}\n#define SHADOWS {}\n#define FOG {}\n",
                (v & kTextured) ? 1 : 0, (v & kShadowed) ? 1 : 0, (v & kFogged) ? 1 : 0);
            if (!Build(meshPrograms[v], "mesh", defines, shaders::kMeshVertex,
                       shaders::kMeshFragment)) {
                return false;
            }
        }
        if (!Build(quadProgram, "quad", "", shaders::kQuadVertex, shaders::kQuadFragment) ||
            !Build(skyPrograms[0], "sky", "#define TEXTURED 0\n", shaders::kSkyVertex,
                   shaders::kSkyFragment) ||
            !Build(skyPrograms[1], "sky", "#define TEXTURED 1\n", shaders::kSkyVertex,
                   shaders::kSkyFragment) ||
            !Build(shadowProgram, "shadow", "", shaders::kShadowVertex, shaders::kShadowFragment)) {
            return false;
        }
        glGenBuffers(1, &instanceVbo);
        for (int i = 0; i < 5; ++i) {
            // The loop index doubles as the PrimitiveType value, so the five enumerators must stay
            // 0 to 4; GlMeshOf looks meshes up by the same number.
            meshes[i] = std::make_unique<GlMesh>(MeshData::Primitive(static_cast<PrimitiveType>(i)),
                                                 instanceVbo);
        }
        textures = std::make_unique<TextureCache>();
        texts = std::make_unique<TextCache>();
        glGenVertexArrays(1, &emptyVao);
        glGenVertexArrays(1, &quadVao);
        glGenBuffers(1, &quadVbo);
        // The vertex array remembers the attribute layout and the buffer bound while it is set, so
        // FlushQuads can refill quadVbo without describing the vertex again. A change to
        // QuadVertex has to be matched here.
        glBindVertexArray(quadVao);
        glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
        const auto stride = static_cast<GLsizei>(sizeof(QuadVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(QuadVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(QuadVertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(QuadVertex, color)));
        glBindVertexArray(0);
        samples = WantedSamples();
        // GL holds an error until it is read, so this one check covers the setup calls above it.
        return glGetError() == GL_NO_ERROR;
    }

    static bool Build(GlProgram& program, const char* name, const std::string& defines,
                      const char* vertex, const char* fragment) {
        // The defines go between the shared header and the body, so that the body's conditionals
        // see them.
        const std::string head = shaders::kHeader + defines;
        return program.Build(name, (head + vertex).c_str(), (head + fragment).c_str());
    }

    // Having no texture is represented by the white one, which selects the untextured program.
    // meshVariant must be this frame's, so SetMeshUniforms comes first.
    GlProgram& MeshProgram(unsigned texture) {
        return meshPrograms[meshVariant | (texture != textures->white() ? kTextured : 0)];
    }

    int WantedSamples() const {
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        // Asking for 8 where the driver offers 4 gives 4; asking for 1 or less gives 0, which
        // means plain storage.
        return options.msaaSamples > 1 ? std::min(options.msaaSamples, maxSamples) : 0;
    }

    void ApplyOptions(const RenderOptions& wanted) {
        // The shadow settings need no further work here: EnsureShadowMap compares the size on the
        // next frame, and the distance is read whenever the light's view is built.
        options = wanted;
        const int s = WantedSamples();
        if (s != samples) {
            samples = s;
            DeleteTargets();  // remade at the next frame's size
            size = {0, 0};
        }
    }

    // --- shadows ------------------------------------------------------------------------------

    void DeleteShadowMap() {
        glDeleteFramebuffers(1, &shadowFbo);
        glDeleteTextures(1, &shadowTexture);
        shadowFbo = shadowTexture = 0;
        shadowSize = 0;
        // Forgetting what was drawn forces a redraw; otherwise an unchanged scene would match the
        // old record and a new, empty map would be used as it is.
        shadowDrawnFrom.clear();
    }

    // Keeps the present map while its size fits the options, clamped to 256..4096, and otherwise
    // builds another. False means this frame has no shadows.
    bool EnsureShadowMap() {
        const int wanted = std::clamp(options.shadowMapSize, 256, 4096);
        if (shadowFbo && wanted == shadowSize) {
            return true;
        }
        DeleteShadowMap();
        shadowSize = wanted;
        glGenTextures(1, &shadowTexture);
        glBindTexture(GL_TEXTURE_2D, shadowTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, wanted, wanted, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        // Compared in the sampler, filtered: each tap is already a 2x2 blend.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture,
                               0);
        // There is no colour attachment, so drawing and reading colour are switched off; desktop
        // GL may otherwise call the framebuffer incomplete.
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindTexture(GL_TEXTURE_2D, 0);
        if (!complete) {
            Log::Error("Renderer: cannot make a shadow map; drawing without shadows");
            DeleteShadowMap();
            // Switching the option off stops the attempt, and its log line, from repeating each
            // frame. SetOptions with shadows on brings it back.
            options.shadows = false;
            return false;
        }
        return true;
    }

    // The light's view of a square around the part of the world in front of the camera, moved
    // in whole texels so shadow edges do not crawl as the camera moves.
    static constexpr float kShadowDepth = 250.0f;  // metres the light's box reaches along it

    // Where the light's view starts: its near plane passes there.
    glm::vec3 LightEye(const glm::vec3& direction) const {
        // The box is centred a little ahead of the camera: a shadow distance of 50 gives a radius
        // of 25 and a centre 20 m ahead. The eye stands 125 m back from there, so the box reaches
        // equally far before and behind the centre. LightViewProj repeats the radius and centre,
        // and the two must agree.
        const float radius = std::max(5.0f, options.shadowDistance * 0.5f);
        const glm::vec3 centre = cameraPosition + cameraForward * radius * 0.8f;
        return centre - direction * kShadowDepth * 0.5f;
    }

    glm::mat4 LightViewProj(const glm::vec3& direction) {
        const float radius = std::max(5.0f, options.shadowDistance * 0.5f);
        const glm::vec3 centre = cameraPosition + cameraForward * radius * 0.8f;
        // lookAt breaks down when the up vector runs along the view direction, so a light from
        // nearly straight above uses z instead.
        const glm::vec3 up =
            std::abs(direction.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        const float depth = kShadowDepth;
        glm::mat4 view = glm::lookAt(LightEye(direction), centre, up);
        // With a radius of 25 and 1024 texels this is 50 / 1024, about 0.049 m. It divides by
        // shadowSize, so EnsureShadowMap has to have succeeded first.
        shadowTexel = 2 * radius / static_cast<float>(shadowSize);
        glm::vec4 origin = view * glm::vec4(0, 0, 0, 1);
        // The world origin's place in light space is floored to the texel grid and the view is
        // shifted by the difference. With texels of 0.05, an origin at 1.23 goes to 1.20, a shift
        // of -0.03, so a fixed point keeps its position within a texel while the camera moves.
        const glm::vec2 snap = glm::floor(glm::vec2(origin) / shadowTexel) * shadowTexel;
        view = glm::translate(glm::mat4(1), glm::vec3(snap - glm::vec2(origin), 0)) * view;
        return glm::ortho(-radius, radius, -radius, radius, 0.0f, depth) * view;
    }

    void DrawShadowMap() {
        // Cleared first, so that an early return below leaves the frame unshadowed. The batches
        // must already hold this frame's copies.
        shadowsThisFrame = false;
        const Light* light = Light::Main();
        if (!options.shadows || !light || !light->shadows || light->intensity <= 0 ||
            !EnsureShadowMap()) {
            return;
        }
        const glm::vec3 direction = glm::normalize(light->transform().forward());
        const glm::mat4 lightViewProj = LightViewProj(direction);
        const Frustum frustum(lightViewProj);
        // The map is drawn again only when the light's view or a caster in it changed: a
        // standing train at a platform, or the menu's showroom, reuses the last one.
        const auto add = [&](const void* data, std::size_t bytes) {
            const std::size_t at = shadowNext.size();
            // Rounds up to whole 32-bit words. New words start as zero, so padding bytes compare
            // equal from one frame to the next.
            shadowNext.resize(at + (bytes + 3) / 4);
            std::memcpy(shadowNext.data() + at, data, bytes);
        };
        shadowNext.clear();
        add(&lightViewProj, sizeof lightViewProj);
        for (auto& [key, batch] : batches) {
            // Culling for the light leaves its result in batch.visible, which the drawing loop
            // below uses again. The texture is left out of the record because it does not affect
            // depth.
            if (Cull(batch, frustum, true)) {
                add(&key.first, sizeof key.first);
                for (const MeshInstance& instance : batch.visible) {
                    add(&instance.model, sizeof instance.model);
                }
            }
        }
        if (shadowNext != shadowDrawnFrom) {
            // Swapping keeps the storage of both vectors for the next comparison.
            shadowDrawnFrom.swap(shadowNext);
            glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
            glViewport(0, 0, shadowSize, shadowSize);
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            glDepthMask(GL_TRUE);
            glClear(GL_DEPTH_BUFFER_BIT);
            glEnable(GL_POLYGON_OFFSET_FILL);
            // Pushes the stored depth slightly away from the light, so that lit surfaces do not
            // shadow themselves through rounding.
            glPolygonOffset(1.5f, 2.0f);
            shadowProgram.Use();
            shadowProgram.Set("uViewProj", lightViewProj);
            const long before = triangles;
            const glm::vec3 eye = LightEye(direction);
            const GLenum front = OutwardFront(lightViewProj, eye, direction);
            for (auto& [key, batch] : batches) {
                if (!batch.visible.empty()) {
                    // The empty lambda is the `prepare` step: the depth pass has no texture to
                    // bind.
                    drawCalls += DrawBatch(*key.first, batch.visible, batch.visibleSpheres, eye,
                                           direction, 0.5f, front, [] {});
                }
            }
            // Counted as a difference because DrawBatch adds to the shared total. When the map is
            // reused this stays at the 0 that Frame set.
            shadowTriangles = triangles - before;
            glDisable(GL_POLYGON_OFFSET_FILL);
        }
        // Clip space to [0, 1] texture coordinates and depth.
        const glm::mat4 bias = glm::translate(glm::mat4(1), glm::vec3(0.5f)) *
                               glm::scale(glm::mat4(1), glm::vec3(0.5f));
        // Maps clip coordinates from [-1, 1] to [0, 1] by halving and adding a half: -1 goes to 0,
        // 0 to 0.5 and 1 to 1.
        shadowMatrix = bias * lightViewProj;
        shadowViewProj = lightViewProj;
        shadowsThisFrame = true;
        // The passes that follow expect the world's framebuffer and viewport, which the map's own
        // replaced.
        glBindFramebuffer(GL_FRAMEBUFFER, drawFbo);
        glViewport(0, 0, worldSize.x, worldSize.y);
    }

    // --- targets ------------------------------------------------------------------------------

    void SetSamples(int wanted) {
        // Does not touch the targets; SetMultisampling deletes them right after, so that the next
        // frame builds them with the new count.
        options.msaaSamples = wanted;
        samples = WantedSamples();
    }

    void DeleteTargets() {
        // A shared framebuffer is deleted once, through resolveFbo. Zeroing the names afterwards
        // is what tells EnsureTargets and PresentToWindow that no picture exists.
        if (drawFbo != resolveFbo) {
            glDeleteFramebuffers(1, &drawFbo);
        }
        glDeleteRenderbuffers(1, &drawColor);
        glDeleteRenderbuffers(1, &drawDepth);
        glDeleteFramebuffers(1, &resolveFbo);
        glDeleteRenderbuffers(1, &resolveColor);
        drawFbo = drawColor = drawDepth = resolveFbo = resolveColor = 0;
    }

    bool EnsureTargets(glm::ivec2 wanted) {
        // The scaled size is rounded and kept at 1 or more: 1281 x 721 at 0.5 gives about half of
        // each side, and a tiny window still gets a pixel.
        const glm::ivec2 world =
            glm::max(glm::ivec2(glm::round(glm::vec2(wanted) * worldScale)), glm::ivec2(1, 1));
        // The sample count is not compared here. Whoever changes it must delete the targets, and
        // the zero drawFbo then fails this test.
        if (wanted == size && world == worldSize && drawFbo) {
            return true;
        }
        DeleteTargets();
        size = wanted;
        worldSize = world;
        // A scaled world gets no samples because GL cannot resolve a multisampled buffer and
        // change its size in the same blit.
        const int drawSamples = world == wanted ? samples : 0;
        auto storage = [&](GLuint rb, GLenum format, int n, glm::ivec2 at) {
            glBindRenderbuffer(GL_RENDERBUFFER, rb);
            if (n > 1) {
                glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, format, at.x, at.y);
            } else {
                glRenderbufferStorage(GL_RENDERBUFFER, format, at.x, at.y);
            }
        };
        glGenRenderbuffers(1, &resolveColor);
        storage(resolveColor, GL_RGBA8, 0, size);
        glGenFramebuffers(1, &resolveFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  resolveColor);
        if (drawSamples > 1 || world != wanted) {
            glGenRenderbuffers(1, &drawColor);
            storage(drawColor, GL_RGBA8, drawSamples, world);
            glGenFramebuffers(1, &drawFbo);
            glBindFramebuffer(GL_FRAMEBUFFER, drawFbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                      drawColor);
        } else {
            // Neither samples nor scaling: drawing goes straight into the picture that is read
            // back, and the blits in Frame are skipped.
            drawFbo = resolveFbo;
        }
        glGenRenderbuffers(1, &drawDepth);
        storage(drawDepth, GL_DEPTH_COMPONENT24, drawSamples, world);
        // Attaches to whichever framebuffer is still bound, which is drawFbo after either branch.
        // Binding something else in between would put the depth buffer in the wrong place.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, drawDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::Error(fmt::format("Renderer: cannot make a {}x{} picture", size.x, size.y));
            // With the names zeroed, the next frame tries again.
            DeleteTargets();
            return false;
        }
        return true;
    }

    // --- frame --------------------------------------------------------------------------------

    void Frame() {
        // A window without area still gets a 1 x 1 picture, which keeps the aspect ratio in
        // DrawWorld from dividing by zero.
        const glm::ivec2 wanted(std::max(1, Screen::width()), std::max(1, Screen::height()));
        if (!EnsureTargets(wanted)) {
            return;
        }
        drawCalls = 0;
        triangles = 0;
        shadowTriangles = 0;
        glBindFramebuffer(GL_FRAMEBUFFER, drawFbo);
        glViewport(0, 0, worldSize.x, worldSize.y);
        // Clearing obeys the scissor and the write masks, so these are set before glClear and do
        // not depend on what the last user of the context left behind.
        glDisable(GL_CULL_FACE);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

        Camera* camera = Camera::Main();
        // Without a camera the picture is cleared to black and the UI is still drawn.
        const glm::vec4 background = camera ? camera->backgroundColor : glm::vec4(0, 0, 0, 1);
        glClearColor(background.r, background.g, background.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (camera) {
            DrawWorld(*camera);
        }
        const bool scaled = worldSize != size;
        // The world is stretched into the full picture before the UI, which then draws on top at
        // full size. This path has no multisampling, so the blit may filter and resize.
        if (scaled) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
            glBlitFramebuffer(0, 0, worldSize.x, worldSize.y, 0, 0, size.x, size.y,
                              GL_COLOR_BUFFER_BIT, GL_LINEAR);
            glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
            glViewport(0, 0, size.x, size.y);
        }
        DrawUi();

        // Here the UI went into the multisampled buffer as well, and a resolve at equal size comes
        // last. When both framebuffers are one there is nothing to copy.
        if (!scaled && drawFbo != resolveFbo) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
            glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glBindVertexArray(0);
        glUseProgram(0);
        texts->EndFrame();
        // Clearing out unused entries every 600 frames, about ten seconds at 60 a second, spreads
        // the cost of walking the caches.
        if (Engine::Exists() && Engine::Get().time().frameCount % 600 == 0) {
            textures->Purge();
            PurgeMeshes();
        }
    }

    void DrawWorld(Camera& camera) {
        // Taken from the full picture and not from worldSize, since the smaller world image is
        // stretched back to that shape.
        const float aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
        const glm::mat4 proj = camera.ProjectionMatrix(aspect);
        const glm::mat4 view = camera.ViewMatrix();
        viewProj = proj * view;
        const Transform& ct = camera.transform();
        cameraPosition = ct.position();
        cameraRight = ct.right();
        cameraUp = ct.up();
        cameraForward = ct.forward();
        // Advanced before the objects are walked, so that LevelShown sees a number no group has
        // picked for yet.
        ++frameNumber;
        // The clamp keeps the half angle between 0.5 and 89.5 degrees: LevelShown divides by this
        // tangent, and 60 degrees gives about 0.577.
        lodTanHalfFov = std::tan(glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f)) * 0.5f);

        const RenderSettings& settings = RenderSettings::Of(Engine::Get().activeScene());

        std::vector<MeshRenderer*> opaque;
        std::vector<Blended> blended;
        Engine::Get().ForEachLiveObject([&](Object& o) {
            if (!o.activeInHierarchy()) {
                return;
            }
            for (const auto& c : o.components()) {
                auto* renderer = dynamic_cast<Renderer*>(c.get());
                if (!renderer || !renderer->enabled()) {
                    continue;
                }
                if (auto* mesh = dynamic_cast<MeshRenderer*>(renderer)) {
                    if (mesh->lod && !LevelShown(*mesh)) {
                        continue;
                    }
                    // A mesh is opaque without a material or with a colour alpha of at least 1. A
                    // translucent one falls through to the blended list, so it joins no batch and
                    // casts no shadow.
                    if (!mesh->material || mesh->material->color().a >= 1) {
                        opaque.push_back(mesh);
                        continue;
                    }
                }
                const float distance =
                    glm::dot(o.transform().position() - cameraPosition, cameraForward);
                blended.push_back({renderer, renderer->SortingOrder(), distance});
            }
        });

        // At this point `all` still holds last frame's copies, so an empty one went unused for a
        // whole frame. The check has to come before the clearing below, which keeps the surviving
        // batches and their storage.
        for (auto it = batches.begin(); it != batches.end();) {
            // A batch left empty a frame is dropped, so a gone model's mesh key goes too.
            it = it->second.all.empty() ? batches.erase(it) : std::next(it);
        }
        for (auto& [key, batch] : batches) {
            batch.all.clear();
            batch.spheres.clear();
            batch.casts.clear();
        }
        for (MeshRenderer* mesh : opaque) {
            const auto key = MeshKey(*mesh);
            Batch& batch = batches[key];
            batch.all.push_back(InstanceOf(*mesh));
            batch.spheres.push_back(SphereOf(*key.first, batch.all.back().model));
            batch.casts.push_back(mesh->castShadows);
        }
        // Sits between filling the batches and the camera's culling, which overwrites
        // batch.visible. It also sets shadowsThisFrame and the shadow matrix that SetMeshUniforms
        // passes on.
        DrawShadowMap();

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        SetMeshUniforms(settings);
        const Frustum frustum(viewProj);
        const GLenum front = OutwardFront(viewProj, cameraPosition, cameraForward);
        // Copies must clear the near plane with half a metre to spare before DrawBatch may skip
        // their back faces.
        const float margin = camera.nearClipPlane + 0.5f;
        inView.clear();
        for (auto& [key, batch] : batches) {
            if (Cull(batch, frustum)) {
                float nearest = std::numeric_limits<float>::max();
                for (const glm::vec4& sphere : batch.visibleSpheres) {
                    // Adding the radius ranks large surroundings late: ground with its centre 10
                    // away and a radius of 100 counts as 110 and is drawn after a house 30 away
                    // with a radius of 8, which counts as 38.
                    nearest = std::min(nearest,
                                       glm::length(glm::vec3(sphere) - cameraPosition) + sphere.w);
                }
                inView.push_back({nearest, key.first, key.second, &batch});
            }
        }
        std::stable_sort(inView.begin(), inView.end(),
                         [](const InView& a, const InView& b) { return a.distance < b.distance; });
        // Beyond the box's sides, with the normal's push off the surface to spare.
        const Frustum shadowBox(shadowViewProj);
        // The sphere grows by three texels before the test, so a copy just outside the box that
        // could still sample the map keeps its lookup.
        const float push = shadowTexel * 3.0f;
        for (const InView& v : inView) {
            const Batch& batch = *v.batch;
            const auto draw = [&](const std::vector<MeshInstance>& instances,
                                  const std::vector<glm::vec4>& spheres, int variant) {
                if (instances.empty()) {
                    return;
                }
                GlProgram& program =
                    meshPrograms[variant | (v.texture != textures->white() ? kTextured : 0)];
                program.Use();
                drawCalls += DrawBatch(*v.mesh, instances, spheres, cameraPosition, cameraForward,
                                       margin, front, [&] { BindTexture(program, v.texture); });
            };
            if (!shadowsThisFrame) {
                // Without a map this frame, meshVariant lacks the shadow bit and the whole batch
                // is drawn in one go.
                draw(batch.visible, batch.visibleSpheres, meshVariant);
                continue;
            }
            shadedInstances.clear();
            shadedSpheres.clear();
            litInstances.clear();
            litSpheres.clear();
            for (std::size_t i = 0; i < batch.visible.size(); ++i) {
                glm::vec4 sphere = batch.visibleSpheres[i];
                sphere.w += push;
                const bool shaded = shadowBox.Touches(sphere);
                (shaded ? shadedInstances : litInstances).push_back(batch.visible[i]);
                (shaded ? shadedSpheres : litSpheres).push_back(batch.visibleSpheres[i]);
            }
            draw(shadedInstances, shadedSpheres, meshVariant);
            // Needs the unshadowed program's uniforms, which SetMeshUniforms also fills when
            // shadows are on.
            draw(litInstances, litSpheres, meshVariant & ~kShadowed);
        }

        // Reducing the view to its 3 x 3 part drops the camera's position, so the sky turns with
        // the camera but does not come closer.
        DrawSky(settings, proj * glm::mat4(glm::mat3(view)));

        std::stable_sort(blended.begin(), blended.end(), [](const Blended& a, const Blended& b) {
            // Lower sorting orders are drawn first whatever their distance; within one order the
            // farthest comes first. The stable sort keeps ties in the order they were gathered, so
            // they do not flicker.
            if (a.sortingOrder != b.sortingOrder) {
                return a.sortingOrder < b.sortingOrder;
            }
            return a.distance > b.distance;
        });
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Depth is still tested, so opaque things hide blended ones, but not written, so blended
        // things do not cut holes in each other.
        glDepthMask(GL_FALSE);
        SetQuadUniforms(settings);
        for (const Blended& b : blended) {
            if (auto* mesh = dynamic_cast<MeshRenderer*>(b.component)) {
                // Queued quads lie behind this mesh and must reach the picture first. DrawMesh
                // switches programs, so the quad program is put back for whatever follows.
                FlushQuads();
                DrawMesh(*mesh);
                quadProgram.Use();
            } else if (auto* sprite = dynamic_cast<SpriteRenderer*>(b.component)) {
                DrawSprite(*sprite);
            } else if (auto* particles = dynamic_cast<ParticleSystemRenderer*>(b.component)) {
                DrawParticles(*particles);
            }
        }
        FlushQuads();
        glDepthMask(GL_TRUE);
        glDisable(GL_DEPTH_TEST);
    }

    void DrawSky(const RenderSettings& settings, const glm::mat4& rotationViewProj) {
        if (settings.sky.empty()) {
            return;
        }
        std::shared_ptr<Material> sky = Assets::Material(settings.sky);
        if (!sky) {
            // insert reports true just the first time a name is added, which limits the warning to
            // one per sky.
            if (warnedSkies.insert(settings.sky).second) {
                Log::Warning(
                    fmt::format("Renderer: sky material \"{}\" not found in "
                                "materials.json; the camera's background shows",
                                settings.sky));
            }
            return;
        }
        // At the far plane, behind the opaque world already drawn: only what it left uncovered.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        // The white texture stands for none and selects the plain sky program.
        const unsigned texture = MaterialTexture(*sky);
        GlProgram& program = skyPrograms[texture != textures->white() ? 1 : 0];
        program.Use();
        program.Set("uInverseViewProj", glm::inverse(rotationViewProj));
        program.Set("uColor", sky->color());
        const Light* light = Light::Main();
        program.Set("uSun", light && light->intensity > 0 ? 1 : 0);
        if (light) {
            program.Set("uSunDirection", -glm::normalize(light->transform().forward()));
            // Intensity dims the sun below 1 but does not brighten it beyond the light's own
            // colour.
            program.Set("uSunColor", glm::vec3(light->color) * std::min(light->intensity, 1.0f));
        }
        BindTexture(program, texture);
        glBindVertexArray(emptyVao);
        // One triangle of three vertices with no attribute data behind them.
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++drawCalls;
        glDepthMask(GL_TRUE);
    }

    // This frame's light, shadow map and fog, into both mesh programs the frame may use.
    void SetMeshUniforms(const RenderSettings& settings) {
        // Depends on DrawShadowMap having run this frame. Blended meshes use the same variant
        // later through MeshProgram.
        meshVariant = (shadowsThisFrame ? kShadowed : 0) | (settings.fog ? kFogged : 0);
        const Light* light = Light::Main();
        // With shadows, the copies outside the map's box are drawn without them.
        for (int v = 0; v < 4; ++v) {
            // Bit 0 of v stands for textured and bit 1 for shadowed, so v = 3 is both; with no
            // shadow map, 2 and 3 are skipped.
            const int textured = v & 1;
            const int shadowed = v & 2 ? kShadowed : 0;
            if (shadowed && !shadowsThisFrame) {
                continue;
            }
            GlProgram& program =
                meshPrograms[(meshVariant & ~kShadowed) | shadowed | (textured ? kTextured : 0)];
            program.Use();
            program.Set("uViewProj", viewProj);
            program.Set("uCameraPosition", cameraPosition);
            // Colours are sRGB; the light and the fog add up in linear terms.
            program.Set("uFogColor", ToLinear(glm::vec3(settings.fogColor)));
            // Clamped before squaring, because a negative density would come out of the square as
            // real fog: -0.01 would act like 0.01.
            const float density = std::max(0.0f, settings.fogDensity);
            program.Set("uFogDensity2", density * density);
            program.Set("uLightDirection",
                        light ? glm::normalize(light->transform().forward()) : glm::vec3(0, -1, 0));
            // The light's intensity scales its colour.
            program.Set("uLightColor", light ? ToLinear(glm::vec3(light->color)) * light->intensity
                                             : glm::vec3(0));
            program.Set("uAmbient",
                        ToLinear(glm::vec3(light ? light->ambientColor : Light::kDefaultAmbient)));
            program.Set("uShadowMatrix", shadowMatrix);
            program.Set("uShadowTexel", shadowTexel);
            // The shadow map lives on unit 1 and the colour texture on unit 0, so BindTexture can
            // change textures between batches without disturbing the map.
            program.Set("uShadowMap", 1);
            program.Set("uTexture", 0);
        }
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowsThisFrame ? shadowTexture : 0);
        // Later texture calls work on the active unit, so unit 0 is made active again.
        glActiveTexture(GL_TEXTURE0);
    }

    // The quad program takes the fog colour as it is and the plain density, where the mesh
    // programs take a linear colour and the squared density.
    void SetQuadUniforms(const RenderSettings& settings) {
        quadProgram.Use();
        quadProgram.Set("uViewProj", viewProj);
        quadProgram.Set("uCameraPosition", cameraPosition);
        quadProgram.Set("uFog", settings.fog ? 1 : 0);
        quadProgram.Set("uFogColor", glm::vec3(settings.fogColor));
        quadProgram.Set("uFogDensity", std::max(0.0f, settings.fogDensity));
        quadProgram.Set("uRound", 0);
    }

    unsigned MaterialTexture(const Material& material) {
        if (material.texture().empty()) {
            return textures->white();
        }
        return textures->Get(Sprite::Named(material.texture()));
    }

    void BindTexture(GlProgram& program, unsigned texture) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        program.Set("uTexture", 0);
    }

    const GlMesh* GlMeshOf(const MeshRenderer& mesh) {
        if (mesh.customMesh) {
            CustomMesh& entry = customMeshes[mesh.customMesh.get()];
            // Builds the GL mesh for a new entry, and again when the entry's old mesh has died and
            // this one was allocated at the same address.
            if (!entry.gl || entry.data.expired()) {
                entry.data = mesh.customMesh;
                entry.gl = std::make_unique<GlMesh>(*mesh.customMesh, instanceVbo);
                shadowDrawnFrom.clear();  // a new mesh may sit where a gone one was
            }
            return entry.gl.get();
        }
        const int type = static_cast<int>(mesh.mesh);
        // A value outside the five primitives falls back to index 0, the box.
        return meshes[type >= 0 && type < 5 ? type : 0].get();
    }

    void PurgeMeshes() {
        for (auto it = customMeshes.begin(); it != customMeshes.end();) {
            if (it->second.data.expired()) {
                // Batches are keyed by the raw GlMesh address, so those using this mesh go before
                // it is freed; a later mesh at that address could otherwise be taken for the old
                // one.
                for (auto b = batches.begin(); b != batches.end();) {
                    b = b->first.first == it->second.gl.get() ? batches.erase(b) : std::next(b);
                }
                it = customMeshes.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::pair<const GlMesh*, unsigned> MeshKey(MeshRenderer& mesh) {
        // The renderer's own texture comes before its material's, and white is used when neither
        // exists. Copies with different colours can share a batch, since colour travels with the
        // instance.
        unsigned texture = textures->white();
        if (mesh.texture) {
            texture = textures->Get(mesh.texture);
        } else if (mesh.material) {
            texture = MaterialTexture(*mesh.material);
        }
        return {GlMeshOf(mesh), texture};
    }

    // Whether a renderer of a node with distance levels is of the level its group shows this
    // frame; the group's level is picked by the first of its renderers asked each frame.
    bool LevelShown(MeshRenderer& mesh) {
        LodGroup& group = *mesh.lod;
        // The first renderer asked picks the level for the whole group, so its siblings compare
        // against the same choice and one level is shown at a time.
        if (group.pickedFrame != frameNumber) {
            group.pickedFrame = frameNumber;
            const glm::mat4 model = mesh.transform().LocalToWorld();
            const float scale =
                std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                          glm::length(glm::vec3(model[2]))});
            const glm::vec3 centre(model * glm::vec4(group.centre, 1));
            const float distance = std::max(glm::length(centre - cameraPosition), 1e-3f);
            // At this distance half the picture's height spans distance * tan, so the quotient is
            // the share of the height that the sphere covers. A radius of 2 seen from 20 away at
            // 60 degrees gives 2 / (20 * 0.577), about 0.17.
            group.Pick(group.radius * scale / (distance * lodTanHalfFov));
        }
        return group.level() == mesh.lodLevel;
    }

    static glm::vec4 SphereOf(const GlMesh& mesh, const glm::mat4& model) {
        // The largest of the three axis scales keeps the sphere around the mesh when it is
        // stretched unevenly: a radius of 2 under a scale of (1, 3, 1) becomes 6.
        const float scale =
            std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                      glm::length(glm::vec3(model[2]))});
        return {glm::vec3(model * glm::vec4(mesh.boundsCentre(), 1)), mesh.boundsRadius() * scale};
    }

    // Fills batch.visible with the copies inside the frustum; false when there are none.
    // casters: only the copies that cast shadows.
    static bool Cull(Batch& batch, const Frustum& frustum, bool casters = false) {
        // Both lists are cleared even when nothing passes, so the drawing loops can rely on them
        // to show that a batch is out of view.
        batch.visible.clear();
        batch.visibleSpheres.clear();
        for (std::size_t i = 0; i < batch.all.size(); ++i) {
            if ((!casters || batch.casts[i]) && frustum.Touches(batch.spheres[i])) {
                batch.visible.push_back(batch.all[i]);
                batch.visibleSpheres.push_back(batch.spheres[i]);
            }
        }
        return !batch.visible.empty();
    }

    // The way round (GL_CW or GL_CCW) that a triangle whose (b - a) x (c - a) points at an eye
    // at `eye` looking along `forward` lands in the picture of `viewProj`.
    static GLenum OutwardFront(const glm::mat4& viewProj, const glm::vec3& eye,
                               const glm::vec3& forward) {
        // Instead of working out the handedness of the matrices, a small test triangle is
        // projected and its winding measured. The helper axis changes when looking steeply up or
        // down, as the cross product would shrink towards zero.
        const glm::vec3 right = glm::normalize(glm::cross(
            std::abs(forward.y) > 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0), forward));
        glm::vec3 up = glm::cross(forward, right);
        // Turns `up` round if needed, so that right x up points back at the eye, which is what the
        // function's contract asks of the triangle.
        if (glm::dot(glm::cross(right, up), forward) > 0) {
            up = -up;
        }
        const glm::vec3 a = eye + forward * 10.0f;
        const auto ndc = [&](const glm::vec3& p) {
            const glm::vec4 c = viewProj * glm::vec4(p, 1);
            return glm::vec2(c) / c.w;
        };
        const glm::vec2 pa = ndc(a);
        const glm::vec2 ab = ndc(a + right) - pa;
        const glm::vec2 ac = ndc(a + up) - pa;
        // The sign of the 2D cross product gives the winding on screen: positive is
        // counter-clockwise with y up.
        return ab.x * ac.y - ab.y * ac.x > 0 ? GL_CCW : GL_CW;
    }

    // Draws a batch's copies in view. The closed runs of copies wholly in front of the eye
    // (`forward` from `eye`, beyond `margin`: no near plane cuts them open) skip the faces turned
    // away, which their own near faces hide; mirrored copies are wound the other way round.
    // `prepare` binds what the program needs before each draw; returns the draws made.
    template <typename Prepare>
    int DrawBatch(const GlMesh& mesh, const std::vector<MeshInstance>& visible,
                  const std::vector<glm::vec4>& visibleSpheres, const glm::vec3& eye,
                  const glm::vec3& forward, float margin, GLenum outwardFront, Prepare prepare) {
        const bool closed =
            mesh.RunTriangles(GlMesh::kClosedOut) + mesh.RunTriangles(GlMesh::kClosedIn) > 0;
        // With no closed runs nothing can be culled, so the copies need no sorting and go out in a
        // single draw.
        if (!closed) {
            Upload(visible);
            prepare();
            mesh.Draw(static_cast<int>(visible.size()));
            triangles += static_cast<long>(visible.size()) * (mesh.indexCount() / 3);
            return 1;
        }
        for (auto& list : facingLists) {
            list.clear();
        }
        for (std::size_t i = 0; i < visible.size(); ++i) {
            const glm::vec4& sphere = visibleSpheres[i];
            // The near side of the sphere has to lie beyond the margin: with a radius of 3 and a
            // margin of 0.6, the centre must be more than 3.6 ahead.
            const bool ahead = glm::dot(glm::vec3(sphere) - eye, forward) > sphere.w + margin;
            // A negative determinant means an odd number of flipped axes, which reverses the
            // winding of the triangles.
            const bool mirrored = glm::determinant(glm::mat3(visible[i].model)) < 0;
            // List 0 holds normal copies ahead, 1 the mirrored ones ahead, and 2 those around or
            // close to the eye, whose inner faces may be seen.
            facingLists[!ahead ? 2 : mirrored ? 1 : 0].push_back(visible[i]);
        }
        const GLenum inwardFront = outwardFront == GL_CCW ? GL_CW : GL_CCW;
        int draws = 0;
        for (int l = 0; l < 3; ++l) {
            const std::vector<MeshInstance>& list = facingLists[l];
            if (list.empty()) {
                continue;
            }
            Upload(list);
            prepare();
            const int n = static_cast<int>(list.size());
            // Copies near the eye are drawn whole and with culling off, as the near plane may cut
            // them open.
            if (l == 2) {
                mesh.Draw(n);
                triangles += static_cast<long>(n) * (mesh.indexCount() / 3);
                ++draws;
                continue;
            }
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            for (const GlMesh::Run run : {GlMesh::kClosedOut, GlMesh::kClosedIn}) {
                if (mesh.RunTriangles(run) > 0) {
                    // An inequality of two booleans acts as an exclusive or: mirroring swaps the
                    // sides, so a mirrored kClosedIn run is treated like a plain kClosedOut one.
                    const bool out = (run == GlMesh::kClosedOut) != (l == 1);
                    glFrontFace(out ? outwardFront : inwardFront);
                    mesh.Draw(n, run);
                    triangles += static_cast<long>(n) * mesh.RunTriangles(run);
                    ++draws;
                }
            }
            // Open runs can be seen from both sides, so culling is off for them. It also has to be
            // off for the next list and the other passes.
            glDisable(GL_CULL_FACE);
            if (mesh.RunTriangles(GlMesh::kOpen) > 0) {
                mesh.Draw(n, GlMesh::kOpen);
                triangles += static_cast<long>(n) * mesh.RunTriangles(GlMesh::kOpen);
                ++draws;
            }
        }
        // Puts back GL's default winding, which the runs above may have changed.
        glFrontFace(GL_CCW);
        return draws;
    }

    static MeshInstance InstanceOf(MeshRenderer& mesh) {
        const glm::mat4 model = mesh.transform().LocalToWorld();
        // Normals use the inverse transpose of the model matrix, which keeps them perpendicular to
        // surfaces under uneven scaling. A missing material counts as white.
        return {model, glm::transpose(glm::inverse(glm::mat3(model))),
                mesh.material ? mesh.material->color() : glm::vec4(1)};
    }

    void Upload(const std::vector<MeshInstance>& instances) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        // Fresh storage each time: writing into a buffer the GL still draws from would wait.
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(instances.size() * sizeof(MeshInstance)),
                     instances.data(), GL_STREAM_DRAW);
    }

    void DrawInstances(const GlMesh* mesh, unsigned texture,
                       const std::vector<MeshInstance>& instances) {
        // Draws without the face culling of DrawBatch; DrawMesh uses it to put out one translucent
        // mesh at its place in the sorted list.
        if (instances.empty()) {
            return;
        }
        Upload(instances);
        GlProgram& program = MeshProgram(texture);
        program.Use();
        BindTexture(program, texture);
        mesh->Draw(static_cast<int>(instances.size()));
        triangles += static_cast<long>(instances.size()) * (mesh->indexCount() / 3);
        ++drawCalls;
    }

    void DrawMesh(MeshRenderer& mesh) {
        const auto [gl, texture] = MeshKey(mesh);
        DrawInstances(gl, texture, {InstanceOf(mesh)});
    }

    // --- quads ----------------------------------------------------------------------------------

    void PushQuad(const glm::vec3& bl, const glm::vec3& br, const glm::vec3& tr,
                  const glm::vec3& tl, const glm::vec2& uvMin, const glm::vec2& uvMax,
                  const glm::vec4& color) {
        // uvMin is the top-left texel corner, as sprite rows run from the top.
        quads.push_back({bl, {uvMin.x, uvMax.y}, color});
        // Two triangles, bl-br-tr and bl-tr-tl, written out as six vertices because there is no
        // index buffer. The bottom corners take uvMax.y, the lower edge of the picture.
        quads.push_back({br, {uvMax.x, uvMax.y}, color});
        quads.push_back({tr, {uvMax.x, uvMin.y}, color});
        quads.push_back({bl, {uvMin.x, uvMax.y}, color});
        quads.push_back({tr, {uvMax.x, uvMin.y}, color});
        quads.push_back({tl, {uvMin.x, uvMin.y}, color});
    }

    // Quads queue up while they share a texture, so runs of sprites or widgets are one draw.
    void UseQuadTexture(unsigned texture) {
        // Has to be called before the new quads are pushed: the flush must still see the old
        // texture together with the quads that belong to it.
        if (texture != quadTexture) {
            FlushQuads();
            quadTexture = texture;
        }
    }

    void FlushQuads() {
        // Relies on the quad program being in use with its uniforms set. Changing such a uniform
        // while quads are queued would affect those quads too.
        if (quads.empty()) {
            return;
        }
        BindTexture(quadProgram, quadTexture);
        glBindVertexArray(quadVao);
        glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(QuadVertex)),
                     quads.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(quads.size()));
        ++drawCalls;
        quads.clear();
    }

    void DrawSprite(SpriteRenderer& sprite) {
        const Transform& t = sprite.transform();
        const glm::vec3 scale = t.lossyScale();
        // Half extents, because the corners are built outwards from the centre: a size of 2 x 1 at
        // scale 3 gives 3 and 1.5.
        const glm::vec2 half = sprite.size * glm::vec2(scale) * 0.5f;
        glm::vec3 right;
        glm::vec3 up;
        // A billboard takes its axes from the camera, so the object's rotation has no effect,
        // while its scale still counts.
        if (sprite.billboard) {
            right = cameraRight * half.x;
            up = cameraUp * half.y;
        } else {
            right = t.rotation() * glm::vec3(half.x, 0, 0);
            up = t.rotation() * glm::vec3(0, half.y, 0);
        }
        const glm::vec3 c = t.position();
        UseQuadTexture(textures->Get(sprite.sprite));
        PushQuad(c - right - up, c + right - up, c + right + up, c - right + up, {0, 0}, {1, 1},
                 sprite.color);
    }

    void DrawParticles(ParticleSystemRenderer& renderer) {
        const auto* system = renderer.object().GetComponent<ParticleSystem>();
        if (!system || system->particles().empty()) {
            return;
        }
        // Farthest first, so they blend over each other properly.
        std::vector<const Particle*> order;
        order.reserve(system->particles().size());
        for (const Particle& p : system->particles()) {
            // Sorting pointers leaves the system's own list in order; they hold for this call, as
            // nothing changes the particles meanwhile.
            order.push_back(&p);
        }
        std::sort(order.begin(), order.end(), [&](const Particle* a, const Particle* b) {
            return glm::dot(a->position - cameraPosition, cameraForward) >
                   glm::dot(b->position - cameraPosition, cameraForward);
        });
        // uRound applies to a whole draw, so sprites queued earlier have to go out before it
        // changes. The empty queue also allows quadTexture to be set directly.
        FlushQuads();
        const bool textured = renderer.material && !renderer.material->texture().empty();
        quadTexture = textured ? MaterialTexture(*renderer.material) : textures->white();
        for (const Particle* p : order) {
            const float half = system->SizeOf(*p) * 0.5f;
            const glm::vec3 r = cameraRight * half;
            const glm::vec3 u = cameraUp * half;
            const glm::vec3 c = p->position;
            PushQuad(c - r - u, c + r - u, c + r + u, c - r + u, {0, 0}, {1, 1},
                     system->ColorOf(*p));
        }
        // Set after the quads are queued but before they are drawn, which is when it takes effect,
        // and reset at once for the sprites that follow.
        quadProgram.Set("uRound", textured ? 0 : 1);
        FlushQuads();
        quadProgram.Set("uRound", 0);
    }

    // --- UI -------------------------------------------------------------------------------------

    void UiQuad(const glm::vec2& min, const glm::vec2& max, const glm::vec2& uvMin,
                const glm::vec2& uvMax, const glm::vec4& color, unsigned texture) {
        UseQuadTexture(texture);
        // Corners pass through the object's placement one by one, so a turned widget becomes a
        // turned quad while its texture coordinates stay put.
        const auto at = [&](float x, float y) { return glm::vec3(uiPlacement.Apply({x, y}), 0); };
        PushQuad(at(min.x, min.y), at(max.x, min.y), at(max.x, max.y), at(min.x, max.y), uvMin,
                 uvMax, color);
    }

    // Rotation is drawn only; the layout and click tests stay axis-aligned.
    static UiPlacement PlacementOf(const Object& o, const UiScale& ui) {
        UiPlacement placement;
        // Walks from the object up to the root. A parent's turn is applied after those already
        // collected, so a child swings around with its parent; objects without a RectTransform add
        // nothing.
        for (const Object* up = &o; up; up = up->parent()) {
            const auto* rect = up->GetComponent<RectTransform>();
            if (!rect) {
                continue;
            }
            const float degrees = up->transform().localEulerAngles().z;
            if (degrees == 0) {
                continue;
            }
            const UiRect r = rect->Rect();
            // The pivot is a fraction of the rectangle: a minimum of 100, a size of 200 and a
            // pivot of 0.5 give 200, which is then converted to screen pixels.
            const glm::vec2 pivot = ui.ToScreen(r.min + rect->pivot * r.size);
            placement = UiPlacement::Turn(degrees, pivot).After(placement);
        }
        return placement;
    }

    void DrawUi() {
        const std::vector<Object*> objects = UiObjectsInDrawOrder();
        if (objects.empty()) {
            return;
        }
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        quadProgram.Use();
        // One unit is one pixel of the full picture, with the origin at the bottom left and y up,
        // so UI coordinates do not depend on the world scale.
        quadProgram.Set("uViewProj", glm::ortho(0.0f, static_cast<float>(size.x), 0.0f,
                                                static_cast<float>(size.y), -1.0f, 1.0f));
        quadProgram.Set("uFog", 0);
        quadProgram.Set("uRound", 0);
        const UiScale ui = UiScale::ForScreen(size.x, size.y);
        for (Object* o : objects) {
            // Dereferenced directly, so the list from UiObjectsInDrawOrder must hold just objects
            // that have a RectTransform.
            const UiRect ref = o->GetComponent<RectTransform>()->Rect();
            const glm::vec2 min = ui.ToScreen(ref.min);
            const glm::vec2 max = ui.ToScreen(ref.max());
            uiPlacement = PlacementOf(*o, ui);
            // Components draw in the order they sit on the object, later ones over earlier ones.
            for (const auto& c : o->components()) {
                if (!c->enabled()) {
                    continue;
                }
                if (auto* sprite = dynamic_cast<SpriteWidget*>(c.get())) {
                    DrawSpriteWidget(*sprite, min, max, ui.scale);
                } else if (auto* slider = dynamic_cast<Slider*>(c.get())) {
                    UiQuad(min, max, {0, 0}, {1, 1}, slider->trackColor, textures->white());
                    // The fill lies over the left part of the track: a value of 0.25 on a track
                    // 200 pixels wide covers 50.
                    const float right = min.x + (max.x - min.x) * slider->value();
                    UiQuad(min, {right, max.y}, {0, 0}, {1, 1}, slider->fillColor,
                           textures->white());
                } else if (auto* label = dynamic_cast<Label*>(c.get())) {
                    DrawText(label->text, label->color, label->fontSize, label->alignment, min, max,
                             ui.scale, label->shadow);
                } else if (auto* text = dynamic_cast<EngineText*>(c.get())) {
                    DrawText(text->text, text->color, text->fontSize, text->alignment, min, max,
                             ui.scale);
                }
            }
        }
        FlushQuads();
        // Back to the identity, so that no turn is left over for the next user of UiQuad.
        uiPlacement = {};
        glDepthMask(GL_TRUE);
    }

    void DrawSpriteWidget(SpriteWidget& widget, glm::vec2 min, glm::vec2 max, float scale) {
        if (widget.preserveAspect && widget.sprite && widget.sprite->width() > 0 &&
            widget.sprite->height() > 0) {
            const glm::vec2 box = max - min;
            const float aspect = static_cast<float>(widget.sprite->width()) /
                                 static_cast<float>(widget.sprite->height());
            glm::vec2 fit = box;
            // Shrinks the side that is too long and centres the result. A square sprite in a 200 x
            // 100 box has 2 > 1, so its width becomes 100 and it starts 50 further right.
            if (box.x / std::max(box.y, 1e-6f) > aspect) {
                fit.x = box.y * aspect;
            } else {
                fit.y = box.x / aspect;
            }
            min += (box - fit) * 0.5f;
            max = min + fit;
        }
        const float fill = widget.fillAmount();
        if (fill <= 0) {
            return;
        }
        // A border is honoured for a full widget alone; a partly filled one is drawn as a plain
        // stretched quad, cut off below.
        if (fill >= 1 && widget.sprite && widget.sprite->border().any()) {
            DrawSliced(*widget.sprite, min, max, scale, widget.color, textures->Get(widget.sprite));
            return;
        }
        const glm::vec2 filledMax(min.x + (max.x - min.x) * fill, max.y);
        // The texture is cut at the same fraction as the box, so filling uncovers the picture from
        // the left and does not squeeze it.
        UiQuad(min, filledMax, {0, 0}, {fill, 1}, widget.color, textures->Get(widget.sprite));
    }

    // Nine quads: the border's corners at one sprite pixel a reference pixel, the sides stretched
    // along their edge, the middle both ways. A box smaller than its corners shrinks them alike.
    void DrawSliced(const Sprite& sprite, glm::vec2 min, glm::vec2 max, float scale,
                    const glm::vec4& color, unsigned texture) {
        const SpriteBorder& b = sprite.border();
        const glm::vec2 size = max - min;
        glm::vec2 low(static_cast<float>(b.left), static_cast<float>(b.bottom));
        glm::vec2 high(static_cast<float>(b.right), static_cast<float>(b.top));
        low *= scale;
        high *= scale;
        for (int axis = 0; axis < 2; ++axis) {
            const float edges = low[axis] + high[axis];
            // Corners of 20 + 20 in a box 30 wide are scaled by 30 / 40 to 15 + 15, leaving no
            // middle. The axes shrink independently.
            if (edges > size[axis] && edges > 0) {
                low[axis] *= size[axis] / edges;
                high[axis] *= size[axis] / edges;
            }
        }
        const glm::vec2 pixels(static_cast<float>(sprite.width()),
                               static_cast<float>(sprite.height()));
        const float xs[4] = {min.x, min.x + low.x, max.x - high.x, max.x};
        const float ys[4] = {min.y, min.y + low.y, max.y - high.y, max.y};
        // Texture cuts come from the sprite's unscaled pixels: a left border of 16 in a 64 pixel
        // sprite cuts at 0.25, however large the corner is drawn.
        const float us[4] = {0, static_cast<float>(b.left) / pixels.x,
                             1 - static_cast<float>(b.right) / pixels.x, 1};
        // Sprite rows run from the top: the picture's bottom edge is v = 1.
        const float vs[4] = {1, 1 - static_cast<float>(b.bottom) / pixels.y,
                             static_cast<float>(b.top) / pixels.y, 0};
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                // Skips cells without area, such as the sides of a missing border or a middle
                // squeezed to nothing.
                if (xs[column + 1] <= xs[column] || ys[row + 1] <= ys[row]) {
                    continue;
                }
                // Rows count upwards while v counts downwards, so the upper edge of the cell,
                // vs[row + 1], is passed as the minimum.
                UiQuad({xs[column], ys[row]}, {xs[column + 1], ys[row + 1]},
                       {us[column], vs[row + 1]}, {us[column + 1], vs[row]}, color, texture);
            }
        }
    }

    void DrawText(const std::string& text, const glm::vec4& color, int fontSize,
                  TextAlignment alignment, glm::vec2 min, glm::vec2 max, float scale,
                  const glm::vec4& shadow = glm::vec4(0)) {
        // The nine alignments are numbered row by row: 5 gives column 2 and row 1, middle right.
        const int column = static_cast<int>(alignment) % 3;  // left, centre, right
        const int row = static_cast<int>(alignment) / 3;     // upper, middle, lower
        // Text is made at its final pixel size and not stretched: a font size of 24 at scale 1.5
        // is requested as 36.
        const int pixelSize = static_cast<int>(std::lround(static_cast<float>(fontSize) * scale));
        const int wrap = static_cast<int>(std::floor(max.x - min.x));
        const TextImage* image =
            texts->Get(text, pixelSize, wrap, static_cast<TextCache::Align>(column));
        if (!image) {
            return;
        }
        const glm::vec2 extent(image->width, image->height);
        glm::vec2 at;
        // `at` is the lower left corner of the text image. As y points up, upper text hangs from
        // max.y and lower text stands on min.y.
        at.x = column == 0   ? min.x
               : column == 1 ? (min.x + max.x - extent.x) * 0.5f
                             : max.x - extent.x;
        at.y = row == 0 ? max.y - extent.y : row == 1 ? (min.y + max.y - extent.y) * 0.5f : min.y;
        // Whole pixels keep the glyphs sharp.
        at = glm::floor(at + 0.5f);
        // An alpha of 0, the default argument, means no shadow. The shadow goes first so that the
        // text covers it, and it shares the text's texture, so both can go out in one draw.
        if (shadow.a > 0) {
            // Two reference pixels down and right, at least one screen pixel.
            const float offset = std::max(1.0f, std::round(2 * scale));
            const glm::vec2 down(offset, -offset);
            UiQuad(at + down, at + down + extent, {0, 0}, {1, 1}, shadow, image->texture);
        }
        UiQuad(at, at + extent, {0, 0}, {1, 1}, color, image->texture);
    }
};

RenderSystem::RenderSystem(Window& window, RenderOptions options)
    : impl_(std::make_unique<Impl>()) {
    impl_->window = &window;
    impl_->options = options;
    // Init makes GL calls, so the context has to be current. A failure is logged and kept in
    // `ready`; the object stays usable but draws nothing.
    window.MakeCurrent();
    impl_->ready = impl_->Init();
    if (!impl_->ready) {
        Log::Error("Renderer: OpenGL setup failed; nothing will be drawn");
    }
    current = this;
}

RenderSystem::~RenderSystem() {
    // Must come before the reset, as ~Impl deletes GL objects in the current context.
    impl_->window->MakeCurrent();
    impl_.reset();
    if (current == this) {
        current = nullptr;
    }
}

RenderSystem* RenderSystem::Current() {
    return current;
}

bool RenderSystem::ready() const {
    return impl_->ready;
}

Window& RenderSystem::window() const {
    return *impl_->window;
}

// The count in force after clamping to the driver. While the world scale is below 1, the world is
// drawn without multisampling all the same.
int RenderSystem::msaaSamples() const {
    return impl_->samples;
}

void RenderSystem::Render() {
    RenderFrame();
}

void RenderSystem::RenderFrame() {
    if (!impl_->ready || !Engine::Exists()) {
        return;
    }
    // Measures the time spent issuing the frame. GL may carry the commands out later, so the GPU's
    // share is not fully included unless something waits for it.
    const auto start = std::chrono::steady_clock::now();
    impl_->Frame();
    impl_->lastSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void RenderSystem::SetMultisampling(int samples) {
    impl_->options.msaaSamples = samples;
    impl_->window->MakeCurrent();
    impl_->SetSamples(samples);
    // EnsureTargets does not look at the sample count, so the old targets are dropped to have the
    // next frame rebuild them.
    impl_->DeleteTargets();
}

void RenderSystem::SetWorldScale(float scale) {
    // NaN and infinity become 1 before the clamp to 0.25..1, so a broken value means full size.
    impl_->worldScale = std::clamp(std::isfinite(scale) ? scale : 1.0f, 0.25f, 1.0f);
    impl_->window->MakeCurrent();
    impl_->DeleteTargets();
}

float RenderSystem::worldScale() const {
    return impl_->worldScale;
}

void RenderSystem::PresentToWindow() {
    const glm::ivec2 out = impl_->window->DrawableSize();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, out.x, out.y);
    // No picture exists before the first frame, or after a settings change deleted the targets;
    // the window is cleared to black then.
    if (!impl_->resolveFbo) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->resolveFbo);
    glBlitFramebuffer(0, 0, impl_->size.x, impl_->size.y, 0, 0, out.x, out.y, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool RenderSystem::Screenshot(const std::string& path) {
    if (!impl_->ready) {
        Log::Error(fmt::format("Screenshot {}: the renderer is not working", path));
        return false;
    }
    // Draws a fresh frame, so the file shows the present state of the scene and not the last
    // presented picture. Should there be no picture, ReadPixels returns an empty one and
    // WritePngFile reports it.
    RenderFrame();
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels = ReadPixels(&width, &height);
    return WritePngFile(path, width, height, pixels);
}

std::vector<std::uint8_t> RenderSystem::ReadPixels(int* width, int* height) const {
    const glm::ivec2 size = impl_->size;
    *width = size.x;
    *height = size.y;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size.x) * size.y * 4);
    // Without a picture both sizes are set to 0, so that they agree with the empty vector.
    if (!impl_->resolveFbo || pixels.empty()) {
        *width = *height = 0;
        return {};
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->resolveFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL counts rows from the bottom; pictures run from the top. Alpha is the window's, opaque.
    const std::size_t row = static_cast<std::size_t>(size.x) * 4;
    // Swaps rows in pairs from the outside in. With 5 rows, 0 trades with 4 and 1 with 3, and the
    // middle row stays where it is.
    for (int y = 0; y < size.y / 2; ++y) {
        std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(y * row),
                         pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                         pixels.begin() + static_cast<std::ptrdiff_t>((size.y - 1 - y) * row));
    }
    for (std::size_t i = 3; i < pixels.size(); i += 4) {
        pixels[i] = 255;
    }
    return pixels;
}

// Blocks until GL has carried out what it was given, which lets a caller include the GPU's work in
// its own timing.
void RenderSystem::Finish() {
    glFinish();
}

const RenderOptions& RenderSystem::options() const {
    return impl_->options;
}

void RenderSystem::SetOptions(const RenderOptions& options) {
    impl_->window->MakeCurrent();
    impl_->ApplyOptions(options);
}

// Counts the shadow map's draws along with the world's and the UI's, for the frame drawn last.
int RenderSystem::lastDrawCalls() const {
    return impl_->drawCalls;
}

long RenderSystem::lastTriangles() const {
    return impl_->triangles;
}

// Zero when the shadow map was reused or no shadows were drawn.
long RenderSystem::lastShadowTriangles() const {
    return impl_->shadowTriangles;
}

double RenderSystem::lastRenderSeconds() const {
    return impl_->lastSeconds;
}

}  // namespace engine
