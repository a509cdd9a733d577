#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/data/Assets.h"
#include "engine/data/Material.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GlMesh.h"
#include "engine/render/Light.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/render/OpenGl.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/PngFile.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteWidget.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// One offscreen GL context for the suite; a fresh engine and renderer per test.
class OffscreenRenderTest : public testing_support::EngineFixture {
protected:
    static void SetUpTestSuite() {
        WindowOptions options;
        options.offscreen = true;
        options.width = 64;
        options.height = 64;
        window_ = Window::Open(options).release();
    }
    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
    }

    void SetUp() override {
        if (!window_) {
            GTEST_SKIP() << "no OpenGL 3.3 context can be made here (SDL offscreen video over "
                            "EGL failed; see the log)";
        }
        Screen::SetSize(kWidth, kHeight);
        renderer_ = std::make_unique<RenderSystem>(*window_);
        ASSERT_TRUE(renderer_->ready());
        engine().AddSystem(renderer_.get());
    }
    void TearDown() override {
        if (renderer_) {
            engine().RemoveSystem(renderer_.get());
            renderer_.reset();
        }
        Screen::Reset();
    }

    // A camera at the origin looking along +z, on black, and a light shining the same way, so a
    // face turned to the camera shows its material's colour exactly: lighting adds up in linear
    // terms, where the ambient 0.4 (sRGB) is 0.4^2.2 and the light brings the rest.
    void MakeCameraAndLight() {
        Object& cam = engine().CreateObject("Camera");
        cam.SetTag("MainCamera");
        cam.AddComponent<Camera>().backgroundColor = {0, 0, 0, 1};
        Light& light = engine().CreateObject("Sun").AddComponent<Light>();
        light.color = {1, 1, 1, 1};
        light.intensity = 1.0f - std::pow(0.4f, 2.2f);
        light.ambientColor = {0.4f, 0.4f, 0.4f, 1};
    }
    MeshRenderer& MakeBox(const std::string& name, const glm::vec3& at, const glm::vec4& color) {
        Object& o = engine().CreateObject(name);
        o.transform().SetPosition(at);
        MeshRenderer& mesh = o.AddComponent<MeshRenderer>();
        mesh.material = std::make_shared<Material>(name, color);
        return mesh;
    }

    std::vector<std::uint8_t> Draw() {
        engine().Frame(0.02f);
        int w = 0;
        int h = 0;
        std::vector<std::uint8_t> pixels = renderer_->ReadPixels(&w, &h);
        EXPECT_EQ(w, kWidth);
        EXPECT_EQ(h, kHeight);
        return pixels;
    }
    // x right, y down from the top-left, as pictures run.
    static glm::ivec3 At(const std::vector<std::uint8_t>& pixels, int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * kWidth + x) * 4;
        return {pixels.at(i), pixels.at(i + 1), pixels.at(i + 2)};
    }
    static void ExpectColor(const glm::ivec3& actual, const glm::ivec3& expected) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(actual[c], expected[c], 2) << "channel " << c;
        }
    }

    static constexpr int kWidth = 160;
    static constexpr int kHeight = 90;
    static Window* window_;
    std::unique_ptr<RenderSystem> renderer_;
};

Window* OffscreenRenderTest::window_ = nullptr;

TEST_F(OffscreenRenderTest, RedBoxInFrontOfTheCameraIsRedAtTheCentre) {
    MakeCameraAndLight();
    MakeBox("Red", {0, 0, 5}, {1, 0, 0, 1});
    const std::vector<std::uint8_t> picture = Draw();
    ExpectColor(At(picture, kWidth / 2, kHeight / 2), {255, 0, 0});
    ExpectColor(At(picture, 2, 2), {0, 0, 0});

    // Switched off, the box is not drawn.
    engine().Find("/Red")->GetComponent<MeshRenderer>()->SetEnabled(false);
    ExpectColor(At(Draw(), kWidth / 2, kHeight / 2), {0, 0, 0});
}

// A piece of track ahead: its full mesh near, its plain strip far off, the bare strip further
// still, and the far levels kept a little way back in (the hysteresis), then given up.
TEST_F(OffscreenRenderTest, ANodeWithDistanceLevelsIsDrawnAtTheLevelItsDistanceAsks) {
    MakeCameraAndLight();
    std::shared_ptr<const Model> model = Model::Load("track");
    ASSERT_TRUE(model);
    ASSERT_EQ(model->nodes()[0].lods.size(), 2u);
    const auto triangles = [&](int mesh) {
        std::size_t n = 0;
        for (const ModelPart& part : model->meshes()[static_cast<std::size_t>(mesh)]) {
            n += part.mesh->indices.size() / 3;
        }
        return static_cast<long>(n);
    };
    const long full = triangles(model->nodes()[0].mesh);
    const long strip = triangles(model->nodes()[0].lods[0].mesh);
    const long bare = triangles(model->nodes()[0].lods[1].mesh);
    Object& line = engine().CreateObject("Line");
    model->Instantiate(engine().activeScene(), line);
    // The piece's bounds are about 5.4 m round; the thresholds are at about 150 and 400 m.
    struct Step {
        float distance;
        long drawn;
    };
    for (const Step& step : std::vector<Step>{{10, full},
                                              {140, full},
                                              {160, strip},
                                              {140, strip},  // within the hysteresis
                                              {120, full},
                                              {800, bare},
                                              {380, bare},
                                              {300, strip},
                                              {20, full}}) {
        line.transform().SetPosition({0, -1.5f, step.distance});
        Draw();
        EXPECT_EQ(renderer_->lastTriangles() - renderer_->lastShadowTriangles(), step.drawn)
            << "at " << step.distance << " m";
    }
}

TEST_F(OffscreenRenderTest, DenseFogGivesAFarBoxTheFogColour) {
    MakeCameraAndLight();
    Object& far = MakeBox("Far", {0, 0, 200}, {1, 0, 0, 1}).object();
    far.transform().SetLocalScale({100, 100, 1});
    RenderSettings& settings = RenderSettings::Of(engine().activeScene());
    settings.fogColor = {0.2f, 0.6f, 0.4f, 1};
    settings.fogDensity = 0.05f;

    settings.fog = false;
    ExpectColor(At(Draw(), kWidth / 2, kHeight / 2), {255, 0, 0});
    settings.fog = true;
    const std::vector<std::uint8_t> fogged = Draw();
    ExpectColor(At(fogged, kWidth / 2, kHeight / 2), {51, 153, 102});
    // The background is the camera's, fog or not.
    MakeBox("Near", {0, 0, 3}, {0, 0, 1, 1}).object().transform().SetLocalScale({0.2f, 0.2f, 1});
    const std::vector<std::uint8_t> near = Draw();
    const glm::ivec3 nearColor = At(near, kWidth / 2, kHeight / 2);
    EXPECT_GT(nearColor.b, 200) << "a near box shows through thin fog";
}

TEST_F(OffscreenRenderTest, CyrillicLabelChangesThePixelsWhereItStands) {
    Object& o = engine().CreateObject("Caption");
    RectTransform& rect = o.AddComponent<RectTransform>();
    rect.anchor = {0.25f, 0.5f};
    rect.size = {600, 200};
    Label& label = o.AddComponent<Label>();
    label.color = {1, 1, 1, 1};
    label.fontSize = 120;

    const std::vector<std::uint8_t> blank = Draw();
    label.text = "ЖЖЖ";
    const std::vector<std::uint8_t> zhe = Draw();
    label.text = "ППП";
    const std::vector<std::uint8_t> pe = Draw();

    // The label's rectangle in picture pixels: 1280x720 reference scaled to 160x90 is 1/8.
    int changedInside = 0;
    int changedOutside = 0;
    int differentLetters = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool inside = x >= 2 && x < 78 && y >= 32 && y < 58;
            const bool changed = At(blank, x, y) != At(zhe, x, y);
            (inside ? changedInside : changedOutside) += changed ? 1 : 0;
            differentLetters += At(zhe, x, y) != At(pe, x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(changedInside, 100);
    EXPECT_EQ(changedOutside, 0);
    // Real glyphs, not the same missing-glyph box for every letter.
    EXPECT_GT(differentLetters, 20);
}

TEST_F(OffscreenRenderTest, ALabelsShadowDarkensOnlyBesideItsGlyphs) {
    MakeCameraAndLight();
    Object& back = engine().CreateObject("Back");
    back.AddComponent<RectTransform>().size = {1280, 720};
    back.AddComponent<SpriteWidget>().color = {0.5f, 0.5f, 0.5f, 1};
    Object& o = engine().CreateObject("Caption");
    o.AddComponent<RectTransform>().size = {600, 200};
    Label& label = o.AddComponent<Label>();
    label.color = {1, 1, 1, 1};
    label.fontSize = 120;
    label.text = "LT";
    renderer_->SetMultisampling(0);

    const std::vector<std::uint8_t> plain = Draw();
    label.shadow = {0, 0, 0, 1};
    const std::vector<std::uint8_t> shadowed = Draw();

    const int grey = At(plain, 2, 2).r;
    int darkened = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const glm::ivec3 before = At(plain, x, y);
            const glm::ivec3 after = At(shadowed, x, y);
            // The glyphs' solid pixels stay as they were (their soft edges may show the shadow
            // through); the shadow only darkens.
            if (before.r >= 250) {
                EXPECT_GE(after.r, before.r - 8) << x << "," << y;
            }
            EXPECT_LE(after.r, before.r) << x << "," << y;
            if (after.r < grey - 40) {
                ++darkened;
                // Down and to the right of a glyph pixel, within the shadow's offset.
                bool glyphNear = false;
                for (int dy = 0; dy <= 1 && !glyphNear; ++dy) {
                    for (int dx = 0; dx <= 1 && !glyphNear; ++dx) {
                        glyphNear =
                            x - dx >= 0 && y - dy >= 0 && At(plain, x - dx, y - dy).r > grey + 20;
                    }
                }
                EXPECT_TRUE(glyphNear) << x << "," << y;
            }
        }
    }
    EXPECT_GT(darkened, 10);
}

TEST_F(OffscreenRenderTest, ScreenshotWritesThePictureAsPng) {
    MakeCameraAndLight();
    MakeBox("Green", {0, 0, 5}, {0, 1, 0, 1});
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("metrodrive-shot-" + std::to_string(getpid()) + ".png"))
                                 .string();
    ASSERT_TRUE(renderer_->Screenshot(path));
    std::shared_ptr<Sprite> shot = Sprite::LoadPngFile(path);
    std::filesystem::remove(path);
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width(), kWidth);
    ASSERT_EQ(shot->height(), kHeight);
    ExpectColor(At(shot->pixels(), kWidth / 2, kHeight / 2), {0, 255, 0});

    EXPECT_FALSE(renderer_->Screenshot("/nonexistent-dir/shot.png"));
    EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(OffscreenRenderTest, SkyMaterialIsSolidOrAGradientFromItsTexture) {
    // A sky whose texture is one pixel wide: blue at the top row (zenith), white below.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("metrodrive-sky-" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "assets" / "sprites");
    std::ofstream(root / "assets" / "materials.json") << R"({"Plain": {"color": [1, 0.5, 0, 1]},
               "Gradient": {"color": [1, 1, 1, 1], "texture": "SkyGradient"}})";
    ASSERT_TRUE(WritePngFile((root / "assets" / "sprites" / "SkyGradient.png").string(), 1, 2,
                             {0, 0, 255, 255, 255, 255, 255, 255}));
    Assets::SetRoot(root.string());

    MakeCameraAndLight();
    Transform& cam = engine().Find("/Camera")->transform();
    RenderSettings& settings = RenderSettings::Of(engine().activeScene());
    settings.sky = "Plain";
    ExpectColor(At(Draw(), kWidth / 2, kHeight / 2), {255, 128, 0});
    settings.sky = "Gradient";
    cam.SetEulerAngles({-89, 0, 0});  // looking up
    ExpectColor(At(Draw(), kWidth / 2, kHeight / 2), {0, 0, 255});
    cam.SetEulerAngles({89, 0, 0});  // looking down
    ExpectColor(At(Draw(), kWidth / 2, kHeight / 2), {255, 255, 255});
    cam.SetEulerAngles({0, 0, 0});  // at the horizon, half way
    const glm::ivec3 horizon = At(Draw(), kWidth / 2, kHeight / 2);
    EXPECT_NEAR(horizon.r, 128, 3);
    EXPECT_NEAR(horizon.b, 255, 2);

    // An unknown sky shows the camera's background, with one warning however many frames.
    settings.sky = "Nowhere";
    ExpectColor(At(Draw(), kWidth / 2, kHeight / 2), {0, 0, 0});
    Draw();
    EXPECT_EQ(Warnings().size(), 1u);

    Assets::SetRoot(METRODRIVE_SOURCE_DIR);
    std::filesystem::remove_all(root);
}

TEST_F(OffscreenRenderTest, SpritesParticlesAndFilledWidgetsDraw) {
    MakeCameraAndLight();
    Object& sprite = engine().CreateObject("Sign");
    sprite.transform().SetPosition({-1, 0, 4});
    sprite.transform().SetEulerAngles({0, 90, 0});  // edge-on, but a billboard faces us
    SpriteRenderer& sr = sprite.AddComponent<SpriteRenderer>();
    sr.color = {0, 1, 0, 1};
    sr.billboard = true;

    Object& smoke = engine().CreateObject("Smoke");
    smoke.transform().SetPosition({1, 0, 4});
    ParticleSystem& ps = smoke.AddComponent<ParticleSystem>();
    ps.startSpeed = 0;
    ps.startSize = 1;
    ps.endSize = 1;
    ps.startColor = ps.endColor = {1, 1, 0, 1};
    smoke.AddComponent<ParticleSystemRenderer>();

    Object& bar = engine().CreateObject("Bar");
    RectTransform& rect = bar.AddComponent<RectTransform>();
    rect.anchor = {0.5f, 0.1f};
    rect.size = {800, 80};
    SpriteWidget& fill = bar.AddComponent<SpriteWidget>();
    fill.color = {1, 0, 1, 1};
    fill.SetFillAmount(0.5f);

    engine().Frame(0.25f);  // the effect emits
    const std::vector<std::uint8_t> picture = Draw();
    // The sprite and the particle, each at the centre of its quarter of the picture.
    const int row = kHeight / 2;
    const int spriteX =
        static_cast<int>(kWidth / 2 - 0.25f / std::tan(glm::radians(30.0f)) * kHeight / 2);
    ExpectColor(At(picture, spriteX, row), {0, 255, 0});
    ExpectColor(At(picture, kWidth - spriteX, row), {255, 255, 0});
    // The bar, 100 reference pixels wide at 1/8 scale, filled on its left half only.
    const int barRow = kHeight - 9;
    ExpectColor(At(picture, 35, barRow), {255, 0, 255});
    ExpectColor(At(picture, 75, barRow), {255, 0, 255});
    ExpectColor(At(picture, 85, barRow), {0, 0, 0});
    ExpectColor(At(picture, 125, barRow), {0, 0, 0});
}

// A white bar 2x40 picture pixels (16x320 reference), turned by its own z rotation and its
// parent's; `lit` is a pixel the turned bar covers and the upright one does not, `dark` the pixel
// the opposite turn would cover.
struct TurnedBarCase {
    const char* name;
    float parentDegrees;
    float degrees;
    glm::vec2 pivot;
    glm::vec2 offset;  // reference pixels from the parent's centre
    glm::ivec2 lit;
    glm::ivec2 dark;
};

TEST_F(OffscreenRenderTest, UiSpritesTurnAboutTheirPivotCounterClockwise) {
    const TurnedBarCase cases[] = {
        // The top end swings to the upper left.
        {"45 about the centre", 0, 45, {0.5f, 0.5f}, {0, 0}, {71, 36}, {88, 36}},
        // A needle standing on its foot, turned clockwise, points right.
        {"-90 about the foot", 0, -90, {0.5f, 0}, {0, 0}, {110, 45}, {50, 45}},
        // Placed 80 up in a parent turned 90, the bar lies left of the centre, and lies flat.
        {"parent turned 90", 90, 0, {0.5f, 0.5f}, {0, 80}, {55, 45}, {105, 45}},
    };
    for (const TurnedBarCase& c : cases) {
        SCOPED_TRACE(c.name);
        Object& dial = engine().CreateObject("Dial");
        RectTransform& dialRect = dial.AddComponent<RectTransform>();
        dialRect.size = {320, 320};
        Object& bar = engine().CreateObject("Bar", &dial);
        RectTransform& rect = bar.AddComponent<RectTransform>();
        rect.size = {16, 320};
        rect.pivot = c.pivot;
        rect.offset = c.offset;
        bar.AddComponent<SpriteWidget>().color = {1, 1, 1, 1};

        const std::vector<std::uint8_t> upright = Draw();
        ExpectColor(At(upright, c.lit.x, c.lit.y), {0, 0, 0});
        dial.transform().SetLocalEulerAngles({0, 0, c.parentDegrees});
        bar.transform().SetLocalEulerAngles({0, 0, c.degrees});
        const std::vector<std::uint8_t> turned = Draw();
        ExpectColor(At(turned, c.lit.x, c.lit.y), {255, 255, 255});
        ExpectColor(At(turned, c.dark.x, c.dark.y), {0, 0, 0});
        // Clicks still test the upright rectangle.
        EXPECT_EQ(rect.Rect(),
                  (UiRect{glm::vec2(640, 360) + c.offset - c.pivot * rect.size, rect.size}));
        engine().DestroyImmediate(dial);
    }
}

// A framed sprite, 100x100 with a frame 40 pixels wide round a blue middle, red but green along
// the top, on a box of 150x80 picture pixels (1/8 scale): nine-sliced, the frame keeps its 40
// reference pixels (5 in the picture) on every side, the right way up; stretched, it would grow
// to 60 on the left.
TEST_F(OffscreenRenderTest, ABorderedSpriteStretchesOnlyItsMiddle) {
    MakeCameraAndLight();
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            const bool frame = x < 40 || x >= 60 || y < 40 || y >= 60;
            const bool top = y < 40 && x >= 40 && x < 60;  // rows run from the top
            rgba.insert(rgba.end(), {static_cast<std::uint8_t>(frame && !top ? 255 : 0),
                                     static_cast<std::uint8_t>(top ? 255 : 0),
                                     static_cast<std::uint8_t>(frame ? 0 : 255), 255});
        }
    }
    auto framed = std::make_shared<Sprite>("Framed", 100, 100, rgba);
    ASSERT_TRUE(framed->SetBorder({40, 40, 40, 40}));
    Object& panel = engine().CreateObject("Panel");
    RectTransform& rect = panel.AddComponent<RectTransform>();
    rect.size = {1200, 640};
    SpriteWidget& widget = panel.AddComponent<SpriteWidget>();
    widget.sprite = framed;
    renderer_->SetMultisampling(0);

    std::vector<std::uint8_t> picture = Draw();
    const int middle = kHeight / 2;
    ExpectColor(At(picture, 7, middle), {255, 0, 0});   // the left side
    ExpectColor(At(picture, 20, middle), {0, 0, 255});  // the middle, stretched
    ExpectColor(At(picture, kWidth - 20, middle), {0, 0, 255});
    ExpectColor(At(picture, kWidth - 8, middle), {255, 0, 0});  // the right side
    ExpectColor(At(picture, kWidth / 2, 7), {0, 255, 0});       // the top and bottom sides
    ExpectColor(At(picture, kWidth / 2, 16), {0, 0, 255});
    ExpectColor(At(picture, kWidth / 2, kHeight - 8), {255, 0, 0});

    // A box narrower than its two sides shrinks them alike: 40 reference pixels wide, so each
    // side is 20 (2.5 picture pixels) and no middle shows.
    rect.size = {40, 640};
    picture = Draw();
    for (int x = kWidth / 2 - 2; x < kWidth / 2 + 2; ++x) {
        ExpectColor(At(picture, x, middle), {255, 0, 0});
    }
    // Without its border the same sprite stretches whole.
    ASSERT_TRUE(framed->SetBorder({}));
    rect.size = {1200, 640};
    picture = Draw();
    ExpectColor(At(picture, 20, middle), {255, 0, 0});
}

TEST_F(OffscreenRenderTest, AWorldScaleDrawsTheWorldCoarserAndTheUiAtFullResolution) {
    MakeCameraAndLight();
    MakeBox("Red", {0, 0, 5}, {1, 0, 0, 1}).transform().SetLocalScale({4, 4, 1});
    // A white UI panel over the left half, its edge on the picture's middle pixel column.
    Object& panel = engine().CreateObject("Panel");
    RectTransform& rect = panel.AddComponent<RectTransform>();
    rect.anchor = {0, 0.5f};
    rect.pivot = {0, 0.5f};
    rect.size = {640, 200};
    panel.AddComponent<SpriteWidget>().color = {1, 1, 1, 1};
    renderer_->SetMultisampling(0);

    // The red levels along a row through the box, right of the panel.
    const auto partlyRed = [&](const std::vector<std::uint8_t>& picture) {
        int blended = 0;
        for (int x = kWidth / 2; x < kWidth; ++x) {
            const int red = At(picture, x, kHeight / 2).r;
            blended += red > 40 && red < 215;
        }
        return blended;
    };
    const std::vector<std::uint8_t> full = Draw();
    EXPECT_EQ(partlyRed(full), 0);  // no multisampling: the box's edge is hard

    renderer_->SetWorldScale(0.25f);
    EXPECT_EQ(renderer_->worldScale(), 0.25f);
    const std::vector<std::uint8_t> coarse = Draw();  // the picture is still 160x90
    EXPECT_GT(partlyRed(coarse), 0);  // the world stretched from 40x23 blurs the edge
    ExpectColor(At(coarse, kWidth / 2 + 16, kHeight / 2), {255, 0, 0});
    // The UI's edge is as sharp as before.
    ExpectColor(At(coarse, kWidth / 2 - 1, kHeight / 2), {255, 255, 255});
    EXPECT_LT(At(coarse, kWidth / 2, kHeight / 2).g, 40);

    renderer_->SetWorldScale(0.01f);  // below the least: the least
    EXPECT_EQ(renderer_->worldScale(), 0.25f);
    renderer_->SetWorldScale(1);
    EXPECT_EQ(partlyRed(Draw()), 0);
}

// The faces a closed mesh turns away are skipped only where nothing can show them. The light
// shines along the view: a face turned to the camera is full red (255), one seen from its back
// only ambient (0.4 sRGB, 102); a plane shows whichever side is turned to the camera.
TEST_F(OffscreenRenderTest, SurfacesShowFromEverySideTheyCanBeSeenFrom) {
    struct Case {
        const char* what;
        PrimitiveType mesh;
        glm::vec3 position;
        glm::vec3 scale;
        float pitch;
        int red;  // at the centre; 0: either face of a plane
    };
    const Case cases[] = {
        {"a box in front", PrimitiveType::Box, {0, 0, 5}, {1, 1, 1}, 0, 255},
        {"a box mirrored in x", PrimitiveType::Box, {0, 0, 5}, {-1, 1, 1}, 0, 255},
        {"a box mirrored in x and y", PrimitiveType::Box, {0, 0, 5}, {-1, -1, 1}, 0, 255},
        {"a box round the camera, from inside", PrimitiveType::Box, {0, 0, 0}, {8, 8, 8}, 0, 102},
        {"a box the near plane cuts open", PrimitiveType::Box, {0, 0, 0.6f}, {1, 1, 1}, 0, 102},
        {"a plane stood up one way", PrimitiveType::Plane, {0, 0, 5}, {1, 1, 1}, 90, 0},
        {"a plane stood up the other way", PrimitiveType::Plane, {0, 0, 5}, {1, 1, 1}, -90, 0},
    };
    MakeCameraAndLight();
    for (const Case& c : cases) {
        MeshRenderer& mesh = MakeBox("Red", c.position, {1, 0, 0, 1});
        mesh.mesh = c.mesh;
        mesh.transform().SetLocalScale(c.scale);
        mesh.transform().SetEulerAngles({c.pitch, 0, 0});
        const glm::ivec3 centre = At(Draw(), kWidth / 2, kHeight / 2);
        if (c.red > 0) {
            EXPECT_NEAR(centre.r, c.red, 4) << c.what;
        } else {
            EXPECT_GT(centre.r, 90) << c.what;
        }
        EXPECT_LT(centre.g, 10) << c.what;
        engine().Destroy(mesh.object());
        engine().Frame(0.02f);
    }
}

// A colour over 1 is a lamp: where only the ambient reaches it (the inside of a box round the
// camera), it still shines with its own hue at full strength; a colour within 1 gets the
// ambient's share. Linear (2, 1, 0.5)^2.2 is (4.59, 1, 0.22): its hue (1, 0.22, 0.05) is sRGB
// (255, 127, 64); lit only by the ambient (0.4^2.2), (1, 0.5, 0.25) is (102, 51, 25).
TEST_F(OffscreenRenderTest, ALampShinesInItsOwnHueWhereLittleLightFalls) {
    MakeCameraAndLight();
    MeshRenderer& lamp = MakeBox("Lamp", {0, 0, 0}, {2, 1, 0.5f, 1});
    lamp.transform().SetLocalScale({8, 8, 8});
    ExpectColor(At(Draw(), kWidth / 2, kHeight / 2), {255, 127, 64});

    lamp.material = std::make_shared<Material>("Paint", glm::vec4(1, 0.5f, 0.25f, 1));
    ExpectColor(At(Draw(), kWidth / 2, kHeight / 2), {102, 51, 25});
}

TEST_F(OffscreenRenderTest, ClosedPartsOfAMeshAreToldFromOpenOnes) {
    GLuint instances = 0;
    glGenBuffers(1, &instances);
    const auto closed = [](const GlMesh& m) {
        return m.RunTriangles(GlMesh::kClosedOut) + m.RunTriangles(GlMesh::kClosedIn);
    };
    const GlMesh box(MeshData::Primitive(PrimitiveType::Box), instances);
    EXPECT_EQ(closed(box), 12);
    EXPECT_EQ(box.RunTriangles(GlMesh::kOpen), 0);
    const GlMesh plane(MeshData::Primitive(PrimitiveType::Plane), instances);
    EXPECT_EQ(closed(plane), 0);
    EXPECT_EQ(plane.RunTriangles(GlMesh::kOpen), 2);
    // A box without its lid is open all round: from above, its inside shows.
    MeshData lidless = MeshData::Primitive(PrimitiveType::Box);
    lidless.indices.resize(lidless.indices.size() - 6);
    const GlMesh cup(lidless, instances);
    EXPECT_EQ(closed(cup), 0);
    EXPECT_EQ(cup.RunTriangles(GlMesh::kOpen), 10);
    // A box beside a plane: each keeps its own kind; an index past the vertices is left open.
    MeshData both = MeshData::Primitive(PrimitiveType::Box);
    const MeshData flat = MeshData::Primitive(PrimitiveType::Plane);
    const auto base = static_cast<std::uint32_t>(both.vertices.size());
    both.vertices.insert(both.vertices.end(), flat.vertices.begin(), flat.vertices.end());
    for (std::uint32_t i : flat.indices) {
        both.indices.push_back(base + i);
    }
    both.indices.insert(both.indices.end(), {0, 1, 9999});
    const GlMesh mixed(both, instances);
    EXPECT_EQ(closed(mixed), 12);
    EXPECT_EQ(mixed.RunTriangles(GlMesh::kOpen), 3);
    glDeleteBuffers(1, &instances);
}

}  // namespace

namespace {

// A unit box standing on a grey floor, seen from straight above, the sun coming in from -x at
// 45 degrees: its shadow belongs on the +x side.
class ShadowTest : public OffscreenRenderTest {
protected:
    void MakeBoxOnFloor() {
        Object& cam = engine().CreateObject("Camera");
        cam.SetTag("MainCamera");
        cam.AddComponent<Camera>().backgroundColor = {0, 0, 0, 1};
        cam.transform().SetPosition({0, 10, 0});
        cam.transform().SetEulerAngles({90, 0, 0});
        Object& sun = engine().CreateObject("Sun");
        sun.transform().SetEulerAngles({45, 90, 0});  // down and towards +x
        Light& light = sun.AddComponent<Light>();
        light.color = {1, 1, 1, 1};
        light.intensity = 1;
        light.ambientColor = {0.3f, 0.3f, 0.3f, 1};
        MeshRenderer& floor = MakeBox("Floor", {0, 0, 0}, {0.8f, 0.8f, 0.8f, 1});
        floor.mesh = PrimitiveType::Plane;
        MakeBox("Box", {0, 0.5f, 0}, {0.8f, 0.2f, 0.2f, 1});
    }
    // The floor 1.1 m either side of the box, along x.
    static constexpr int kLightSide = kWidth / 2 - 9;
    static constexpr int kFarSide = kWidth / 2 + 9;
};

TEST_F(ShadowTest, BoxDarkensTheFloorOnTheSideAwayFromTheLight) {
    MakeBoxOnFloor();
    const std::vector<std::uint8_t> shadowed = Draw();
    const glm::ivec3 lit = At(shadowed, kLightSide, kHeight / 2);
    const glm::ivec3 dark = At(shadowed, kFarSide, kHeight / 2);
    EXPECT_LT(dark.g, lit.g - 60) << "the far side is in the box's shadow";
    // Only the box's own shadow: the floor further out on the far side is lit as the near side.
    ExpectColor(At(shadowed, kFarSide + 12, kHeight / 2), lit);
    ExpectColor(At(shadowed, kLightSide - 12, kHeight / 2), lit);

    // A box told not to cast leaves the floor lit.
    engine().Find("/Box")->GetComponent<MeshRenderer>()->castShadows = false;
    ExpectColor(At(Draw(), kFarSide, kHeight / 2), lit);
    engine().Find("/Box")->GetComponent<MeshRenderer>()->castShadows = true;

    // A light told to cast none leaves the floor lit too, and the next one that does has them.
    engine().Find("/Sun")->GetComponent<Light>()->shadows = false;
    ExpectColor(At(Draw(), kFarSide, kHeight / 2), lit);
    engine().Find("/Sun")->GetComponent<Light>()->shadows = true;
    EXPECT_LT(At(Draw(), kFarSide, kHeight / 2).g, lit.g - 60);

    // With shadows off the two sides match.
    RenderOptions options = renderer_->options();
    options.shadows = false;
    renderer_->SetOptions(options);
    const std::vector<std::uint8_t> flat = Draw();
    ExpectColor(At(flat, kFarSide, kHeight / 2), At(flat, kLightSide, kHeight / 2));
    ExpectColor(At(flat, kLightSide, kHeight / 2), lit);
}

// Copies of one mesh on either side of the shadow map's box's edge: the one inside still gets
// the shadow, the one wholly outside (drawn without the lookup) is lit exactly as with shadows off.
TEST_F(ShadowTest, ACopyBeyondTheShadowBoxIsLitAsWithShadowsOff) {
    MakeBoxOnFloor();
    // The box 5 m either side of the light's line through (0, 6, 0): on the floor, x from -1.07
    // to 13 and z within 5.
    RenderOptions options = renderer_->options();
    options.shadowDistance = 4;
    renderer_->SetOptions(options);
    engine().Find("/Floor")->transform().SetLocalScale({0.3f, 0.3f, 0.3f});
    MeshRenderer& beyond = MakeBox("Beyond", {-4, 0, 0}, {0.8f, 0.8f, 0.8f, 1});
    beyond.mesh = PrimitiveType::Plane;
    beyond.transform().SetLocalScale({0.2f, 0.2f, 0.2f});
    constexpr int kBeyond = kWidth / 2 - 33;  // x = -4
    const std::vector<std::uint8_t> shadowed = Draw();
    const glm::ivec3 lit = At(shadowed, kLightSide, kHeight / 2);
    EXPECT_LT(At(shadowed, kFarSide, kHeight / 2).g, lit.g - 60);
    ExpectColor(At(shadowed, kBeyond, kHeight / 2), lit);

    options.shadows = false;
    renderer_->SetOptions(options);
    const std::vector<std::uint8_t> flat = Draw();
    ExpectColor(At(flat, kBeyond, kHeight / 2), At(shadowed, kBeyond, kHeight / 2));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ShadowTest, MultisamplingCanBeTurnedOffAndBackOn) {
    MakeBoxOnFloor();
    const std::vector<std::uint8_t> before = Draw();
    RenderOptions options = renderer_->options();
    options.msaaSamples = 0;
    renderer_->SetOptions(options);
    const std::vector<std::uint8_t> single = Draw();
    options.msaaSamples = 4;
    renderer_->SetOptions(options);
    const std::vector<std::uint8_t> after = Draw();
    ExpectColor(At(single, kWidth / 2, kHeight / 2), At(before, kWidth / 2, kHeight / 2));
    EXPECT_EQ(before, after);
    EXPECT_GT(renderer_->lastDrawCalls(), 0);
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
