/*
 * Checks slider and sprite clamping, button bindings and nested rectangles against a live engine
 * scene. The fixture registers the UI components and a small logging component, then points a load
 * context at the active scene. Field values can therefore go through the registry's own readers,
 * by type and field name, as well as through setters. Button bindings read this way name their
 * target by scene path, and the log records the calls they make.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/data/EventCodec.h"
#include "engine/data/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RegisterUiComponents.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SpriteWidget.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class ClickLog : public ComponentOf<ClickLog> {
public:
    std::vector<std::string> calls;
    void First() { calls.push_back("First"); }
    void Second() { calls.push_back("Second"); }
};

// Resolves object paths in the scene it is given, and answers null for templates. The scene
// pointer starts as null and is dereferenced without a check, so it has to be set before a field
// that names an object is read.
struct SceneContext : LoadContext {
    Scene* scene = nullptr;
    Object* ResolveObject(const std::string& path) override { return scene->Find(path); }
    Object* ResolveTemplate(const std::string&) override { return nullptr; }
};

class WidgetsTest : public testing_support::EngineFixture {
protected:
    WidgetsTest() {
        RegisterUiComponents(Registry::Get());
        Registry::Get()
            .Add<ClickLog>("ClickLog")
            .Op("First", &ClickLog::First)
            .Op("Second", &ClickLog::Second);
        ctx.scene = &engine().activeScene();
    }
    // Looks up the type and then the field by name and runs that field's reader on the component.
    // Neither lookup is checked, so both names must be registered.
    void Read(Component& c, const std::string& type, const std::string& field,
              const nlohmann::json& value) {
        Registry::Get().Find(type)->FindField(field)->read(c, value, ctx);
    }
    SceneContext ctx;
};

TEST_F(WidgetsTest, SliderValueAndFillAmountStayInZeroToOne) {
    struct Case {
        float in, out;
    };
    // The expected values are compared exactly, which works because 0.25, 0 and 1 have exact
    // binary forms. NaN needs a rule of its own, since comparisons with it are false and a plain
    // min/max clamp could let it through; here it must become 0.
    const Case cases[] = {{0.25f, 0.25f},
                          {-0.5f, 0},
                          {1.5f, 1},
                          {1, 1},
                          {std::numeric_limits<float>::infinity(), 1},
                          {std::nanf(""), 0}};
    Object& o = engine().CreateObject("W");
    Slider& slider = o.AddComponent<Slider>();
    SpriteWidget& sprite = o.AddComponent<SpriteWidget>();
    for (const Case& c : cases) {
        slider.SetValue(c.in);
        sprite.SetFillAmount(c.in);
        EXPECT_EQ(slider.value(), c.out) << c.in;
        EXPECT_EQ(sprite.fillAmount(), c.out) << c.in;
    }
    // Scene data goes through the same clamp.
    Read(slider, "Slider", "value", 3);
    Read(sprite, "Sprite", "fillAmount", -2);
    EXPECT_EQ(slider.value(), 1);
    EXPECT_EQ(sprite.fillAmount(), 0);
}

TEST_F(WidgetsTest, ButtonRunsItsBindingsInOrderOnlyWhenClickable) {
    Object& target = engine().CreateObject("Target");
    ClickLog& log = target.AddComponent<ClickLog>();
    Object& o = engine().CreateObject("Ok");
    Button& button = o.AddComponent<Button>();
    // The order Second, First, Second differs from both registration and alphabetical order, and
    // the repeat shows that equal bindings are not merged.
    Read(button, "Button", "onClick",
         nlohmann::json::array({{{"target", "/Target#ClickLog"}, {"op", "Second"}},
                                {{"target", "/Target#ClickLog"}, {"op", "First"}},
                                {{"target", "/Target#ClickLog"}, {"op", "Second"}}}));

    EXPECT_TRUE(button.Click());
    EXPECT_EQ(log.calls, (std::vector<std::string>{"Second", "First", "Second"}));

    // The log is emptied once and checked after the three refusals below. Each switch is turned
    // back on before the next goes off, so a single cause blocks each click.
    log.calls.clear();
    button.interactable = false;
    EXPECT_FALSE(button.Click());
    button.interactable = true;
    button.SetEnabled(false);
    EXPECT_FALSE(button.Click());
    button.SetEnabled(true);
    o.SetActive(false);
    EXPECT_FALSE(button.Click());
    EXPECT_TRUE(log.calls.empty());

    o.SetActive(true);
    // The registered operation takes the same route as a direct click, so the three bindings run
    // once more.
    Registry::Get().Find("Button")->FindOperation("Click")->call(button, nlohmann::json::array(),
                                                                 ctx);
    EXPECT_EQ(log.calls.size(), 3u);
}

TEST_F(WidgetsTest, RectanglesNestInTheReferenceLayout) {
    Object& panel = engine().CreateObject("Panel");
    RectTransform& outer = panel.AddComponent<RectTransform>();
    outer.anchor = {1, 0};  // bottom-right corner of the screen
    outer.pivot = {1, 0};
    outer.offset = {-10, 20};
    outer.size = {200, 100};
    Object& holder = engine().CreateObject("Holder", &panel);  // no rectangle of its own
    Object& knob = engine().CreateObject("Knob", &holder);
    RectTransform& inner = knob.AddComponent<RectTransform>();
    inner.anchor = {0.5f, 1};
    inner.size = {40, 20};
    inner.offset = {0, -10};

    // Position is parent origin plus anchor times parent size, plus offset, minus pivot times own
    // size. On a 1280-wide reference screen, x is 1280 - 10 - 200 = 1070 and y is 0 + 20 - 0 = 20.
    EXPECT_EQ(outer.Rect(), (UiRect{{1070, 20}, {200, 100}}));
    // The holder has no rectangle, so the knob is laid out in the panel's. The anchor gives 1070 +
    // 100 = 1170 and 20 + 100 = 120, the offset lowers y to 110, and the default centre pivot
    // takes off half of 40 by 20, which leaves 1150 and 100.
    EXPECT_EQ(inner.Rect(), (UiRect{{1150, 100}, {40, 20}}));
    EXPECT_TRUE(inner.Rect().Contains({1160, 110}));
    // The knob spans y from 100 to 120, so 125 is outside although x is still within 1150 to 1190.
    EXPECT_FALSE(inner.Rect().Contains({1160, 125}));
}

}  // namespace
