/*
 * Draws the inspector over a rendered scene in an offscreen window and reads the pixels back to
 * see F1 show and hide it. The camera clears to black and the scene holds nothing to draw, so a
 * lit pixel can only come from the inspector. The renderer and the inspector are both built on the
 * window, which is therefore opened first and released last.
 */
#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Inspector.h"
#include "engine/render/RenderSystem.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class InspectorTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        WindowOptions options;
        options.offscreen = true;
        options.width = kWidth;
        options.height = kHeight;
        window_ = Window::Open(options);
        if (!window_) {
            GTEST_SKIP() << "no OpenGL 3.3 context can be made here (see the log)";
        }
        Screen::SetSize(kWidth, kHeight);
        renderer_ = std::make_unique<RenderSystem>(*window_);
        engine().AddSystem(renderer_.get());
        inspector_ = std::make_unique<Inspector>(*window_);
        engine().CreateObject("Cam").AddComponent<Camera>().backgroundColor = {0, 0, 0, 1};
    }
    void TearDown() override {
        inspector_.reset();
        // Null when SetUp skipped for want of a context, as gtest still calls TearDown then. The
        // engine was given a raw pointer, so the system is taken out before it is destroyed.
        if (renderer_) {
            engine().RemoveSystem(renderer_.get());
        }
        renderer_.reset();
        window_.reset();
        Screen::Reset();
    }

    // The window's back buffer after a frame, the game's picture and the inspector over it.
    std::vector<std::uint8_t> Shown() {
        for (int i = 0; i < 2; ++i) {  // ImGui lays a new window out on its second frame
            engine().Frame(0.02f);
            renderer_->PresentToWindow();
            inspector_->Draw(0.016);
        }
        std::vector<std::uint8_t> pixels(kWidth * kHeight * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        // OpenGL returns rows from the bottom up, which is harmless because Lit only counts
        // pixels.
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    bool PressF1() {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_F1;
        return inspector_->HandleEvent(&e);
    }
    static int Lit(const std::vector<std::uint8_t>& pixels) {
        int lit = 0;
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            // The sum is taken before the comparison, so a pixel adds 1 if any colour is above
            // zero. Alpha is left out, or opaque black would count as lit.
            lit += pixels[i] + pixels[i + 1] + pixels[i + 2] > 0 ? 1 : 0;
        }
        return lit;
    }

    static constexpr int kWidth = 640;
    static constexpr int kHeight = 360;
    std::unique_ptr<Window> window_;
    std::unique_ptr<RenderSystem> renderer_;
    std::unique_ptr<Inspector> inspector_;
};

TEST_F(InspectorTest, F1ShowsAndHidesItOverThePicture) {
    EXPECT_EQ(Lit(Shown()), 0);
    EXPECT_TRUE(PressF1());
    EXPECT_TRUE(inspector_->visible());
    // Out of 640 * 360 = 230400 pixels this asks for a little over 4 percent.
    EXPECT_GT(Lit(Shown()), 10000);
    EXPECT_TRUE(PressF1());
    EXPECT_FALSE(inspector_->visible());
    EXPECT_EQ(Lit(Shown()), 0);
}

}  // namespace
