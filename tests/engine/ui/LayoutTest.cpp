#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Screen.h"
#include "engine/ui/PortraitLayout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSafeArea.h"
#include "engine/ui/UiScale.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// A HUD as the scenes build it: a full-screen container with a pause button in its top-right
// corner, a pedal in its bottom-right, a label at its centre, and a backdrop filling it.
class LayoutTest : public testing_support::EngineFixture {
protected:
    LayoutTest() {
        Object& hud = engine().CreateObject("HUD");
        hud.AddComponent<RectTransform>().fill = true;
        pause_ = &Widget("Pause", hud, {1, 1}, {-60, -60}, {84, 84});
        pedal_ = &Widget("Gas", hud, {1, 0}, {-90, 110}, {140, 140});
        centre_ = &Widget("Title", hud, {0.5f, 0.5f}, {100, 0}, {300, 40});
        backdrop_ = &engine().CreateObject("Backdrop", &hud).AddComponent<RectTransform>();
        backdrop_->fill = true;
    }
    ~LayoutTest() override {
        Screen::Reset();
        UiSafeArea::Reset();
    }

    RectTransform& Widget(const std::string& name, Object& parent, glm::vec2 anchor,
                          glm::vec2 offset, glm::vec2 size) {
        RectTransform& rect = engine().CreateObject(name, &parent).AddComponent<RectTransform>();
        rect.anchor = anchor;
        rect.offset = offset;
        rect.size = size;
        return rect;
    }
    // A rectangle in window pixels.
    static UiRect Window(const UiRect& reference) {
        const UiScale ui = UiScale::Current();
        return UiRect{ui.ToScreen(reference.min), reference.size * ui.scale};
    }

    RectTransform* pause_ = nullptr;
    RectTransform* pedal_ = nullptr;
    RectTransform* centre_ = nullptr;
    RectTransform* backdrop_ = nullptr;
};

TEST_F(LayoutTest, WidgetsKeepTheirSizeAndHugTheEdgesOnEveryScreen) {
    struct Case {
        const char* name;
        glm::ivec2 window;
        float scale;  // window pixels per reference pixel
    };
    const Case cases[] = {
        {"16:9", {1280, 720}, 1},         {"16:9 phone", {1920, 1080}, 1.5f},
        {"19.5:9", {2532, 1170}, 1.625f}, {"4:3", {1024, 768}, 0.8f},
        {"tablet", {2048, 1536}, 1.6f},   {"portrait", {1170, 2532}, 1.625f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen::SetSize(c.window.x, c.window.y);
        EXPECT_FLOAT_EQ(UiScale::Current().scale, c.scale);
        const glm::vec2 window(c.window);
        const UiRect pause = Window(pause_->Rect());
        EXPECT_FLOAT_EQ(pause.size.x, 84 * c.scale);
        EXPECT_NEAR(pause.max().x, window.x - 18 * c.scale, 0.01f);  // 60 - 84 / 2 from the edge
        EXPECT_NEAR(pause.max().y, window.y - 18 * c.scale, 0.01f);
        const UiRect pedal = Window(pedal_->Rect());
        EXPECT_NEAR(pedal.max().x, window.x - 20 * c.scale, 0.01f);
        EXPECT_NEAR(pedal.min.y, 40 * c.scale, 0.01f);
        // A centred widget keeps its place from the centre, as in a 16:9 window.
        EXPECT_NEAR(Window(centre_->Rect()).center().x, window.x / 2 + 100 * c.scale, 0.01f);
        EXPECT_EQ(Window(backdrop_->Rect()), (UiRect{{0, 0}, window}));
    }
}

TEST_F(LayoutTest, SafeAreaInsetsKeepControlsInsideWhileBackdropsCoverTheWholeScreen) {
    Screen::SetSize(2532, 1170);            // scale 1.625
    UiSafeArea::SetInsets(130, 130, 0, 0);  // a notch in landscape, both sides
    const UiRect pause = Window(pause_->Rect());
    EXPECT_NEAR(pause.max().x, 2532 - 130 - 18 * 1.625f, 0.01f);
    EXPECT_EQ(Window(backdrop_->Rect()), (UiRect{{0, 0}, {2532, 1170}}));
    // A widget inside a button is laid out in its parent, not narrowed again.
    RectTransform& icon = Widget("Icon", pause_->object(), {1, 1}, {0, 0}, {10, 10});
    EXPECT_EQ(icon.Rect().center(), pause_->Rect().max());
}

TEST_F(LayoutTest, TheAdStripIsKeptFreeWhileABannerShowsAndGivenBackAfter) {
    Screen::SetSize(1280, 720);
    RectTransform& banner = engine().CreateObject("Banner").AddComponent<RectTransform>();
    banner.anchor = {0.5f, 0};
    banner.offset = {0, 40};
    banner.size = {728, 80};
    banner.safeArea = false;

    EXPECT_FLOAT_EQ(pedal_->Rect().min.y, 40);
    UiSafeArea::SetAdStrip(80);
    EXPECT_FLOAT_EQ(pedal_->Rect().min.y, 120);  // above the strip
    EXPECT_FLOAT_EQ(banner.Rect().min.y, 0);     // the banner itself stays on the edge
    EXPECT_FLOAT_EQ(pause_->Rect().max().y, 702);
    EXPECT_EQ(backdrop_->Rect(), RectTransform::ReferenceScreen());
    UiSafeArea::SetAdStrip(0);
    EXPECT_FLOAT_EQ(pedal_->Rect().min.y, 40);
}

TEST_F(LayoutTest, APortraitLayoutReplacesThePlaceOnlyInPortrait) {
    auto& portrait = centre_->object().AddComponent<PortraitLayout>();
    portrait.anchor = {0.5f, 1};
    portrait.offset = {0, -200};
    portrait.size = {600, 80};
    Screen::SetSize(2532, 1170);
    EXPECT_EQ(centre_->Rect().size, glm::vec2(300, 40));
    Screen::SetSize(1170, 2532);
    const UiRect screen = RectTransform::ReferenceScreen();
    EXPECT_FLOAT_EQ(screen.size.x, 720);
    EXPECT_EQ(centre_->Rect(), (UiRect{{60, screen.size.y - 240}, {600, 80}}));
    // Widgets without one keep their anchors in portrait too.
    EXPECT_NEAR(pause_->Rect().max().x, 720 - 18, 0.01f);
}

}  // namespace
