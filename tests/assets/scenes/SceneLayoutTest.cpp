#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "assets/scenes/ShippedSceneFixture.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/UiOrder.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSafeArea.h"
#include "engine/ui/UiScale.h"
#include "game/ads/AdsManager.h"

namespace {

using engine::RectTransform;
using engine::UiRect;

// 44 CSS pixels on the short side of a 390x844 phone, which is 720 reference pixels.
constexpr float kMinButton = 44.0f * 720.0f / 390.0f;

struct LayoutCase {
    const char* scene;
    const char* start;  // the button that opens the drive, or empty
    int width, height;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.scene << " " << c.width << "x" << c.height;
}

// Every scene, on a 16:9 screen, a 19.5:9 phone, a 4:3 tablet and (the Menu) a phone upright,
// with the banner showing: every button a finger can press lies on the screen, inside the safe
// area, at least 44 CSS pixels of a phone both ways, and never under the banner; so does every
// button of the drive's HUD once the drive has started.
class SceneLayoutTest : public testing_support::ShippedSceneFixture,
                        public testing::WithParamInterface<LayoutCase> {
protected:
    ~SceneLayoutTest() override {
        engine::Screen::Reset();
        engine::UiSafeArea::Reset();
    }

    void CheckButtons(const std::string& when) {
        SCOPED_TRACE(when);
        const UiRect screen = RectTransform::ReferenceScreen();
        const engine::Object* bannerObject = engine().Find("/Ads/Banner");
        const bool banner = bannerObject && bannerObject->activeInHierarchy();
        const UiRect strip =
            banner ? bannerObject->GetComponent<RectTransform>()->Rect() : UiRect{};
        int checked = 0;
        std::vector<std::pair<std::string, UiRect>> pressable;
        for (engine::Object* o : engine::UiObjectsInDrawOrder()) {
            const auto* button = o->GetComponent<engine::Button>();
            const auto* rect = o->GetComponent<RectTransform>();
            if (button && button->enabled() && rect->fill) {
                pressable.clear();  // a full-screen backdrop takes the taps meant for all below
            }
            if (!button || !button->enabled() || !button->interactable || rect->fill) {
                continue;
            }
            const UiRect r = rect->Rect();
            const std::string name = o->Path();
            ++checked;
            // No two buttons share a spot: a tap there would be a guess.
            for (const auto& [other, at] : pressable) {
                const bool apart = r.max().x <= at.min.x || at.max().x <= r.min.x ||
                                   r.max().y <= at.min.y || at.max().y <= r.min.y;
                EXPECT_TRUE(apart) << name << " overlaps " << other;
            }
            pressable.emplace_back(name, r);
            EXPECT_GE(r.size.x, kMinButton) << name;
            EXPECT_GE(r.size.y, kMinButton) << name;
            EXPECT_GE(r.min.x, screen.min.x) << name;
            EXPECT_GE(r.min.y, screen.min.y) << name;
            EXPECT_LE(r.max().x, screen.max().x) << name;
            EXPECT_LE(r.max().y, screen.max().y) << name;
            if (banner && name.rfind("/Ads/", 0) != 0) {
                const bool apart = r.max().x <= strip.min.x || strip.max().x <= r.min.x ||
                                   r.max().y <= strip.min.y || strip.max().y <= r.min.y;
                EXPECT_TRUE(apart) << name << " is under the banner";
            }
        }
        EXPECT_GT(checked, 0);
    }
};

TEST_P(SceneLayoutTest, EveryButtonIsOnTheScreenBigEnoughAndClearOfTheBanner) {
    const LayoutCase& c = GetParam();
    engine::Screen::SetSize(c.width, c.height);
    ASSERT_TRUE(Load(c.scene)) << testing::PrintToString(Errors());
    Run(30);
    // City opened by itself has no ads (they come from the Menu); the others show the banner.
    if (game::AdsManager* ads = game::AdsManager::Instance.Get()) {
        ads->ShowBanner();
        // The local ad service takes a while to load the banner.
        for (int i = 0; i < 120 && engine::UiSafeArea::adStrip() == 0; ++i) {
            Run(10);
        }
        EXPECT_GT(engine::UiSafeArea::adStrip(), 0) << "no banner";
    }
    CheckButtons("at the start");
    // The Settings panel, over everything else, keeps to the same rules.
    if (engine().Find("/Canvas/Settings")) {
        Click("/Canvas/Settings");
        Run(2);
        ASSERT_TRUE(engine().Find("/SettingsUI/Panel")->activeInHierarchy());
        CheckButtons("with the settings open");
        Click("/SettingsUI/Panel/Box/Close");
        Run(2);
    }
    if (*c.start) {
        Click(c.start);
        Run(120);
        CheckButtons("in the drive");
        // The train's other set of cab controls, chosen from the HUD.
        if (engine().Find("/HUD/ControlsChooser/Compact")) {
            Click("/HUD/Controls");
            Run(2);
            CheckButtons("choosing the controls");
            Click("/HUD/ControlsChooser/Compact");
            Run(2);
            ASSERT_TRUE(engine().Find("/HUD/CompactCab")->activeInHierarchy());
            CheckButtons("with the compact controls");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, SceneLayoutTest,
                         testing::Values(LayoutCase{"Menu", "", 1280, 720},
                                         LayoutCase{"Menu", "", 2532, 1170},
                                         LayoutCase{"Menu", "", 2048, 1536},
                                         LayoutCase{"Menu", "", 1170, 2532},
                                         LayoutCase{"Metro", "/Select/Start", 1280, 720},
                                         LayoutCase{"Metro", "/Select/Start", 2532, 1170},
                                         LayoutCase{"Metro", "/Select/Start", 2048, 1536},
                                         LayoutCase{"Metro Rush", "/Select/Start", 2532, 1170},
                                         LayoutCase{"City", "/Select/SelectUI/Drive", 2532, 1170},
                                         LayoutCase{"City", "/Select/SelectUI/Drive", 2048, 1536}));

// The cab's levers throw with the HUD's Power and Brake: from the driver's seat they must show,
// not lie under the HUD's buttons or the banner, on every landscape screen.
class CabLeverLayoutTest : public SceneLayoutTest {
protected:
    void CheckLevers(const engine::Camera& camera, const std::vector<engine::Object*>& levers,
                     const std::string& when) {
        SCOPED_TRACE(when);
        std::vector<UiRect> covers;
        for (engine::Object* o : engine::UiObjectsInDrawOrder()) {
            const auto* button = o->GetComponent<engine::Button>();
            const auto* rect = o->GetComponent<RectTransform>();
            if (button && button->enabled() && !rect->fill) {
                covers.push_back(rect->Rect());
            }
        }
        const engine::Object* banner = engine().Find("/Ads/Banner");
        ASSERT_TRUE(banner && banner->activeInHierarchy());
        covers.push_back(banner->GetComponent<RectTransform>()->Rect());
        const UiRect screen = RectTransform::ReferenceScreen();
        for (engine::Object* lever : levers) {
            // The grip, a bar across the top of the stem: its corners and its middle.
            for (const glm::vec3 grip : {glm::vec3(-0.04f, 0.148f, 0), glm::vec3(0.04f, 0.148f, 0),
                                         glm::vec3(-0.04f, 0.192f, 0), glm::vec3(0.04f, 0.192f, 0),
                                         glm::vec3(0, 0.17f, 0)}) {
                const glm::vec3 p =
                    camera.WorldToScreenPoint(lever->transform().TransformPoint(grip));
                ASSERT_GT(p.z, 0) << lever->name() << " is behind the driver";
                const glm::vec2 at = RectTransform::FromScreenPixels(glm::vec2(p));
                EXPECT_TRUE(at.x > screen.min.x && at.y > screen.min.y && at.x < screen.max().x &&
                            at.y < screen.max().y)
                    << lever->name() << " is off the screen";
                for (const UiRect& r : covers) {
                    const bool inside =
                        at.x > r.min.x && at.x < r.max().x && at.y > r.min.y && at.y < r.max().y;
                    EXPECT_FALSE(inside) << lever->name() << " lies under a button or the banner "
                                         << "at (" << r.min.x << ", " << r.min.y << ")";
                }
            }
        }
    }

    static void Levers(engine::Object& o, std::vector<engine::Object*>& out) {
        for (const auto& child : o.children()) {
            if (child->activeInHierarchy() &&
                (child->name() == "PowerLever" || child->name() == "BrakeLever")) {
                out.push_back(child.get());
            }
            Levers(*child, out);
        }
    }
};

TEST_P(CabLeverLayoutTest, TheCabsLeversShowClearOfTheHudsButtons) {
    const LayoutCase& c = GetParam();
    engine::Screen::SetSize(c.width, c.height);
    ASSERT_TRUE(Load(c.scene)) << testing::PrintToString(Errors());
    Run(30);
    game::AdsManager::Instance.Get()->ShowBanner();
    for (int i = 0; i < 120 && engine::UiSafeArea::adStrip() == 0; ++i) {
        Run(10);
    }
    Click(c.start);
    Run(120);
    const engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    ASSERT_EQ(camera->object().name(), "CabCamera");  // a new player starts in the cab
    std::vector<engine::Object*> levers;
    Levers(*engine().Find("/Train"), levers);
    ASSERT_EQ(levers.size(), 2u);
    // Both throws of each lever: held on the brake at the start, then powering away.
    CheckLevers(*camera, levers, "braked, power off");
    Click("/HUD/Cab/Brake");
    Click("/HUD/Cab/Accel");
    Run(30);
    CheckLevers(*camera, levers, "brake off, power on");
}

INSTANTIATE_TEST_SUITE_P(Screens, CabLeverLayoutTest,
                         testing::Values(LayoutCase{"Metro", "/Select/Start", 1280, 720},
                                         LayoutCase{"Metro", "/Select/Start", 2532, 1170},
                                         LayoutCase{"Metro", "/Select/Start", 2048, 1536},
                                         LayoutCase{"Metro Rush", "/Select/Start", 2532, 1170}));

// The first banner of a session takes a moment to load. The screen keeps its strip free from the
// first frame, so no button moves under a finger when the banner appears.
class FirstBannerTest : public testing_support::ShippedSceneFixture,
                        public testing::WithParamInterface<std::pair<const char*, const char*>> {
protected:
    ~FirstBannerTest() override { engine::UiSafeArea::Reset(); }
};

TEST_P(FirstBannerTest, NothingMovesWhenTheFirstBannerAppears) {
    const auto [scene, buttonPath] = GetParam();
    ASSERT_TRUE(Load(scene)) << testing::PrintToString(Errors());
    Run(1);
    const engine::Object* button = engine().Find(buttonPath);
    ASSERT_NE(button, nullptr);
    const UiRect before = button->GetComponent<RectTransform>()->Rect();
    const engine::Object* banner = engine().Find("/Ads/Banner");
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->activeInHierarchy()) << "the banner should still be loading";
    for (int i = 0; i < 600 && !banner->activeInHierarchy(); ++i) {
        Run(1);
    }
    ASSERT_TRUE(banner->activeInHierarchy()) << "no banner";
    Run(1);
    EXPECT_EQ(button->GetComponent<RectTransform>()->Rect(), before);
}

INSTANTIATE_TEST_SUITE_P(Scenes, FirstBannerTest,
                         testing::Values(std::make_pair("Menu", "/Canvas/Settings"),
                                         std::make_pair("Metro", "/Select/Start")));

}  // namespace
