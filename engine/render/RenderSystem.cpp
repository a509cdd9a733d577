#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <chrono>
#include <cmath>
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
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/UiScale.h"

namespace engine {

namespace {

RenderSystem* current = nullptr;

constexpr glm::vec4 kSliderTrack{0.08f, 0.08f, 0.08f, 0.6f};
constexpr glm::vec4 kSliderFill{0.92f, 0.92f, 0.92f, 0.95f};

// Something drawn blended, back to front within its sorting order.
struct Blended {
    Component* component;
    int sortingOrder;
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
        t.shift = center - t.linear * center;
        return t;
    }
    // This placement applied after `inner`.
    UiPlacement After(const UiPlacement& inner) const {
        return {linear * inner.linear, linear * inner.shift + shift};
    }
};

}  // namespace

struct RenderSystem::Impl {
    Window* window;
    RenderOptions options;
    bool ready = false;

    GlProgram meshProgram;
    GlProgram quadProgram;
    GlProgram skyProgram;
    std::unique_ptr<GlMesh> meshes[5];
    GLuint instanceVbo = 0;
    // Opaque meshes of this frame by (primitive, texture), each batch one instanced draw.
    std::map<std::pair<int, unsigned>, std::vector<MeshInstance>> batches;
    std::unique_ptr<TextureCache> textures;
    std::unique_ptr<TextCache> texts;
    GLuint quadVao = 0;
    GLuint quadVbo = 0;
    GLuint emptyVao = 0;

    // Drawn into `drawFbo` (multisampled when asked), resolved into `resolveFbo`, which is read
    // back and copied to the window.
    glm::ivec2 size{0, 0};
    int samples = 0;
    GLuint drawFbo = 0;
    GLuint drawColor = 0;
    GLuint drawDepth = 0;
    GLuint resolveFbo = 0;
    GLuint resolveColor = 0;

    double lastSeconds = 0;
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

    ~Impl() {
        for (auto& m : meshes) {
            m.reset();
        }
        texts.reset();
        textures.reset();
        DeleteTargets();
        glDeleteBuffers(1, &quadVbo);
        glDeleteBuffers(1, &instanceVbo);
        glDeleteVertexArrays(1, &quadVao);
        glDeleteVertexArrays(1, &emptyVao);
    }

    bool Init() {
        if (!meshProgram.Build("mesh", shaders::kMeshVertex, shaders::kMeshFragment) ||
            !quadProgram.Build("quad", shaders::kQuadVertex, shaders::kQuadFragment) ||
            !skyProgram.Build("sky", shaders::kSkyVertex, shaders::kSkyFragment)) {
            return false;
        }
        glGenBuffers(1, &instanceVbo);
        for (int i = 0; i < 5; ++i) {
            meshes[i] = std::make_unique<GlMesh>(MeshData::Primitive(static_cast<PrimitiveType>(i)),
                                                 instanceVbo);
        }
        textures = std::make_unique<TextureCache>();
        texts = std::make_unique<TextCache>();
        glGenVertexArrays(1, &emptyVao);
        glGenVertexArrays(1, &quadVao);
        glGenBuffers(1, &quadVbo);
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
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        samples = options.msaaSamples > 1 ? std::min(options.msaaSamples, maxSamples) : 0;
        return glGetError() == GL_NO_ERROR;
    }

    // --- targets ------------------------------------------------------------------------------

    void DeleteTargets() {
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
        if (wanted == size && drawFbo) {
            return true;
        }
        DeleteTargets();
        size = wanted;
        auto storage = [&](GLuint rb, GLenum format, int n) {
            glBindRenderbuffer(GL_RENDERBUFFER, rb);
            if (n > 1) {
                glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, format, size.x, size.y);
            } else {
                glRenderbufferStorage(GL_RENDERBUFFER, format, size.x, size.y);
            }
        };
        glGenRenderbuffers(1, &resolveColor);
        storage(resolveColor, GL_RGBA8, 0);
        glGenFramebuffers(1, &resolveFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  resolveColor);
        if (samples > 1) {
            glGenRenderbuffers(1, &drawColor);
            storage(drawColor, GL_RGBA8, samples);
            glGenFramebuffers(1, &drawFbo);
            glBindFramebuffer(GL_FRAMEBUFFER, drawFbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                      drawColor);
        } else {
            drawFbo = resolveFbo;
        }
        glGenRenderbuffers(1, &drawDepth);
        storage(drawDepth, GL_DEPTH_COMPONENT24, samples);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, drawDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::Error(fmt::format("Renderer: cannot make a {}x{} picture", size.x, size.y));
            DeleteTargets();
            return false;
        }
        return true;
    }

    // --- frame --------------------------------------------------------------------------------

    void Frame() {
        const glm::ivec2 wanted(std::max(1, Screen::width()), std::max(1, Screen::height()));
        if (!EnsureTargets(wanted)) {
            return;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, drawFbo);
        glViewport(0, 0, size.x, size.y);
        glDisable(GL_CULL_FACE);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

        Camera* camera = Camera::Main();
        const glm::vec4 background = camera ? camera->backgroundColor : glm::vec4(0, 0, 0, 1);
        glClearColor(background.r, background.g, background.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (camera) {
            DrawWorld(*camera);
        }
        DrawUi();

        if (drawFbo != resolveFbo) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
            glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glBindVertexArray(0);
        glUseProgram(0);
        texts->EndFrame();
        if (Engine::Exists() && Engine::Get().time().frameCount % 600 == 0) {
            textures->Purge();
        }
    }

    void DrawWorld(Camera& camera) {
        const float aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
        const glm::mat4 proj = camera.ProjectionMatrix(aspect);
        const glm::mat4 view = camera.ViewMatrix();
        viewProj = proj * view;
        const Transform& ct = camera.transform();
        cameraPosition = ct.position();
        cameraRight = ct.right();
        cameraUp = ct.up();
        cameraForward = ct.forward();

        const RenderSettings& settings = RenderSettings::Of(Engine::Get().activeScene());
        DrawSky(settings, proj * glm::mat4(glm::mat3(view)));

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

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        SetSceneUniforms(meshProgram, settings);
        for (auto& [key, instances] : batches) {
            instances.clear();
        }
        for (MeshRenderer* mesh : opaque) {
            const auto [type, texture] = MeshKey(*mesh);
            batches[{type, texture}].push_back(InstanceOf(*mesh));
        }
        for (auto& [key, instances] : batches) {
            DrawInstances(key.first, key.second, instances);
        }

        std::stable_sort(blended.begin(), blended.end(), [](const Blended& a, const Blended& b) {
            if (a.sortingOrder != b.sortingOrder) {
                return a.sortingOrder < b.sortingOrder;
            }
            return a.distance > b.distance;
        });
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        SetSceneUniforms(quadProgram, settings);
        for (const Blended& b : blended) {
            if (auto* mesh = dynamic_cast<MeshRenderer*>(b.component)) {
                FlushQuads();
                SetSceneUniforms(meshProgram, settings);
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
            if (warnedSkies.insert(settings.sky).second) {
                Log::Warning(
                    fmt::format("Renderer: sky material \"{}\" not found in "
                                "materials.json; the camera's background shows",
                                settings.sky));
            }
            return;
        }
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        skyProgram.Use();
        skyProgram.Set("uInverseViewProj", glm::inverse(rotationViewProj));
        skyProgram.Set("uColor", sky->color());
        BindTexture(skyProgram, MaterialTexture(*sky));
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDepthMask(GL_TRUE);
    }

    void SetSceneUniforms(GlProgram& program, const RenderSettings& settings) {
        program.Use();
        program.Set("uViewProj", viewProj);
        program.Set("uCameraPosition", cameraPosition);
        program.Set("uFog", settings.fog ? 1 : 0);
        program.Set("uFogColor", glm::vec3(settings.fogColor));
        program.Set("uFogDensity", std::max(0.0f, settings.fogDensity));
        if (&program == &meshProgram) {
            const Light* light = Light::Main();
            program.Set("uLightDirection",
                        light ? glm::normalize(light->transform().forward()) : glm::vec3(0, -1, 0));
            program.Set("uLightColor",
                        light ? glm::vec3(light->color) * light->intensity : glm::vec3(0));
            program.Set("uAmbient",
                        glm::vec3(light ? light->ambientColor : Light::kDefaultAmbient));
        } else {
            program.Set("uRound", 0);
        }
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

    std::pair<int, unsigned> MeshKey(MeshRenderer& mesh) {
        const int type = static_cast<int>(mesh.mesh);
        return {type >= 0 && type < 5 ? type : 0,
                mesh.material ? MaterialTexture(*mesh.material) : textures->white()};
    }

    static MeshInstance InstanceOf(MeshRenderer& mesh) {
        const glm::mat4 model = mesh.transform().LocalToWorld();
        return {model, glm::transpose(glm::inverse(glm::mat3(model))),
                mesh.material ? mesh.material->color() : glm::vec4(1)};
    }

    void DrawInstances(int type, unsigned texture, const std::vector<MeshInstance>& instances) {
        if (instances.empty()) {
            return;
        }
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        // Fresh storage each time: writing into a buffer the GL still draws from would wait.
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(instances.size() * sizeof(MeshInstance)),
                     instances.data(), GL_STREAM_DRAW);
        BindTexture(meshProgram, texture);
        meshes[type]->Draw(static_cast<int>(instances.size()));
    }

    void DrawMesh(MeshRenderer& mesh) {
        const auto [type, texture] = MeshKey(mesh);
        DrawInstances(type, texture, {InstanceOf(mesh)});
    }

    // --- quads ----------------------------------------------------------------------------------

    void PushQuad(const glm::vec3& bl, const glm::vec3& br, const glm::vec3& tr,
                  const glm::vec3& tl, const glm::vec2& uvMin, const glm::vec2& uvMax,
                  const glm::vec4& color) {
        // uvMin is the top-left texel corner, as sprite rows run from the top.
        quads.push_back({bl, {uvMin.x, uvMax.y}, color});
        quads.push_back({br, {uvMax.x, uvMax.y}, color});
        quads.push_back({tr, {uvMax.x, uvMin.y}, color});
        quads.push_back({bl, {uvMin.x, uvMax.y}, color});
        quads.push_back({tr, {uvMax.x, uvMin.y}, color});
        quads.push_back({tl, {uvMin.x, uvMin.y}, color});
    }

    // Quads queue up while they share a texture, so runs of sprites or widgets are one draw.
    void UseQuadTexture(unsigned texture) {
        if (texture != quadTexture) {
            FlushQuads();
            quadTexture = texture;
        }
    }

    void FlushQuads() {
        if (quads.empty()) {
            return;
        }
        BindTexture(quadProgram, quadTexture);
        glBindVertexArray(quadVao);
        glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(QuadVertex)),
                     quads.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(quads.size()));
        quads.clear();
    }

    void DrawSprite(SpriteRenderer& sprite) {
        const Transform& t = sprite.transform();
        const glm::vec3 scale = t.lossyScale();
        const glm::vec2 half = sprite.size * glm::vec2(scale) * 0.5f;
        glm::vec3 right;
        glm::vec3 up;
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
            order.push_back(&p);
        }
        std::sort(order.begin(), order.end(), [&](const Particle* a, const Particle* b) {
            return glm::dot(a->position - cameraPosition, cameraForward) >
                   glm::dot(b->position - cameraPosition, cameraForward);
        });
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
        quadProgram.Set("uRound", textured ? 0 : 1);
        FlushQuads();
        quadProgram.Set("uRound", 0);
    }

    // --- UI -------------------------------------------------------------------------------------

    void UiQuad(const glm::vec2& min, const glm::vec2& max, const glm::vec2& uvMin,
                const glm::vec2& uvMax, const glm::vec4& color, unsigned texture) {
        UseQuadTexture(texture);
        const auto at = [&](float x, float y) { return glm::vec3(uiPlacement.Apply({x, y}), 0); };
        PushQuad(at(min.x, min.y), at(max.x, min.y), at(max.x, max.y), at(min.x, max.y), uvMin,
                 uvMax, color);
    }

    // Rotation is drawn only; the layout and click tests stay axis-aligned.
    static UiPlacement PlacementOf(const Object& o, const UiScale& ui) {
        UiPlacement placement;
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
        quadProgram.Set("uViewProj", glm::ortho(0.0f, static_cast<float>(size.x), 0.0f,
                                                static_cast<float>(size.y), -1.0f, 1.0f));
        quadProgram.Set("uFog", 0);
        quadProgram.Set("uRound", 0);
        const UiScale ui = UiScale::ForScreen(size.x, size.y);
        for (Object* o : objects) {
            const UiRect ref = o->GetComponent<RectTransform>()->Rect();
            const glm::vec2 min = ui.ToScreen(ref.min);
            const glm::vec2 max = ui.ToScreen(ref.max());
            uiPlacement = PlacementOf(*o, ui);
            for (const auto& c : o->components()) {
                if (!c->enabled()) {
                    continue;
                }
                if (auto* sprite = dynamic_cast<SpriteWidget*>(c.get())) {
                    DrawSpriteWidget(*sprite, min, max);
                } else if (auto* slider = dynamic_cast<Slider*>(c.get())) {
                    UiQuad(min, max, {0, 0}, {1, 1}, kSliderTrack, textures->white());
                    const float right = min.x + (max.x - min.x) * slider->value();
                    UiQuad(min, {right, max.y}, {0, 0}, {1, 1}, kSliderFill, textures->white());
                } else if (auto* label = dynamic_cast<Label*>(c.get())) {
                    DrawText(label->text, label->color, label->fontSize, label->alignment, min, max,
                             ui.scale);
                } else if (auto* text = dynamic_cast<EngineText*>(c.get())) {
                    DrawText(text->text, text->color, text->fontSize, text->alignment, min, max,
                             ui.scale);
                }
            }
        }
        FlushQuads();
        uiPlacement = {};
        glDepthMask(GL_TRUE);
    }

    void DrawSpriteWidget(SpriteWidget& widget, glm::vec2 min, glm::vec2 max) {
        if (widget.preserveAspect && widget.sprite && widget.sprite->width() > 0 &&
            widget.sprite->height() > 0) {
            const glm::vec2 box = max - min;
            const float aspect = static_cast<float>(widget.sprite->width()) /
                                 static_cast<float>(widget.sprite->height());
            glm::vec2 fit = box;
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
        const glm::vec2 filledMax(min.x + (max.x - min.x) * fill, max.y);
        UiQuad(min, filledMax, {0, 0}, {fill, 1}, widget.color, textures->Get(widget.sprite));
    }

    void DrawText(const std::string& text, const glm::vec4& color, int fontSize,
                  TextAlignment alignment, glm::vec2 min, glm::vec2 max, float scale) {
        const int column = static_cast<int>(alignment) % 3;  // left, centre, right
        const int row = static_cast<int>(alignment) / 3;     // upper, middle, lower
        const int pixelSize = static_cast<int>(std::lround(static_cast<float>(fontSize) * scale));
        const int wrap = static_cast<int>(std::floor(max.x - min.x));
        const TextImage* image =
            texts->Get(text, pixelSize, wrap, static_cast<TextCache::Align>(column));
        if (!image) {
            return;
        }
        const glm::vec2 extent(image->width, image->height);
        glm::vec2 at;
        at.x = column == 0   ? min.x
               : column == 1 ? (min.x + max.x - extent.x) * 0.5f
                             : max.x - extent.x;
        at.y = row == 0 ? max.y - extent.y : row == 1 ? (min.y + max.y - extent.y) * 0.5f : min.y;
        // Whole pixels keep the glyphs sharp.
        at = glm::floor(at + 0.5f);
        UiQuad(at, at + extent, {0, 0}, {1, 1}, color, image->texture);
    }
};

RenderSystem::RenderSystem(Window& window, RenderOptions options)
    : impl_(std::make_unique<Impl>()) {
    impl_->window = &window;
    impl_->options = options;
    window.MakeCurrent();
    impl_->ready = impl_->Init();
    if (!impl_->ready) {
        Log::Error("Renderer: OpenGL setup failed; nothing will be drawn");
    }
    current = this;
}

RenderSystem::~RenderSystem() {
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

void RenderSystem::Render() {
    RenderFrame();
}

void RenderSystem::RenderFrame() {
    if (!impl_->ready || !Engine::Exists()) {
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    impl_->Frame();
    impl_->lastSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void RenderSystem::PresentToWindow() {
    const glm::ivec2 out = impl_->window->DrawableSize();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, out.x, out.y);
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

void RenderSystem::Finish() {
    glFinish();
}

double RenderSystem::lastRenderSeconds() const {
    return impl_->lastSeconds;
}

}  // namespace engine
