/*
 * Carries display settings from the page's Module.display object into the engine and reports the
 * result back through console commands. The constructor applies the rendering values once, while
 * Feed runs before each frame so that changed insets and newly counted tab hides reach the engine.
 * The page measures in CSS pixels and the engine in window pixels, so both Feed and the `buttons`
 * command convert with the ratio from PixelsPerCss.
 */
#include "web/WebDisplay.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <nlohmann/json.hpp>

#include "app/Console.h"
#include "engine/core/Object.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/UiOrder.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSafeArea.h"
#include "engine/ui/UiScale.h"
#include "game/frontend/GameOptions.h"

namespace app {

namespace {

// Falls back when Module.display is absent or the named property is not a number. A numeric 0 is
// kept, which is how the page can turn shadows off.
double DisplayNumber(const char* name, double fallback) {
    // clang-format off
    return EM_ASM_DOUBLE({
        var d = Module.display;
        var v = d ? d[UTF8ToString($0)] : undefined;
        return typeof v === 'number' ? v : $1;
    }, name, fallback);
    // clang-format on
}

// Window pixels per CSS pixel of the canvas.
float PixelsPerCss() {
    double cssWidth = 0;
    double cssHeight = 0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    // A canvas 390 CSS pixels wide with a 1170 pixel window gives 3. Without a CSS width the ratio
    // is 1, which avoids a division by zero.
    return cssWidth > 0 ? static_cast<float>(engine::Screen::width() / cssWidth) : 1.0f;
}

}  // namespace

WebDisplay::WebDisplay(engine::RenderSystem* renderer) {
    if (renderer) {
        renderer->SetMultisampling(static_cast<int>(DisplayNumber("msaa", 4)));
        renderer->SetWorldScale(static_cast<float>(DisplayNumber("renderScale", 1)));
        // Starts from the current options so that changing the shadows leaves the other fields as
        // they were.
        engine::RenderOptions options = renderer->options();
        options.shadows = DisplayNumber("shadows", 1) != 0;
        renderer->SetOptions(options);
        // What the player chose in Settings wins over the phone's defaults.
        game::GameOptions::ApplyGraphics();
    }
}

void WebDisplay::Feed() const {
    // Computed anew each frame, since the canvas can change size. The page's insets are ordered
    // left, right, bottom, top.
    const float toPixels = PixelsPerCss();
    // clang-format off
    const float left = static_cast<float>(EM_ASM_DOUBLE({
        return Module.display ? Module.display.insets[0] : 0; }));
    const float right = static_cast<float>(EM_ASM_DOUBLE({
        return Module.display ? Module.display.insets[1] : 0; }));
    const float bottom = static_cast<float>(EM_ASM_DOUBLE({
        return Module.display ? Module.display.insets[2] : 0; }));
    const float top = static_cast<float>(EM_ASM_DOUBLE({
        return Module.display ? Module.display.insets[3] : 0; }));
    const int hidden = EM_ASM_INT({ return Module.display ? Module.display.hiddenCount : 0; });
    // clang-format on
    engine::UiSafeArea::SetInsets(left * toPixels, right * toPixels, bottom * toPixels,
                                  top * toPixels);
    // Catches up on every hide since the last frame: with hiddenSeen_ at 3 and a count of 5,
    // NoteBackground is called twice.
    for (; hiddenSeen_ < hidden; ++hiddenSeen_) {
        engine::Platform::NoteBackground();
    }
}

void WebDisplay::AddCommands(Console& console) {
    console.Register("buttons", "buttons", 0, 0, [](const ConsoleCommand&) {
        const float toCss = 1.0f / PixelsPerCss();
        const engine::UiScale ui = engine::UiScale::Current();
        const float height = static_cast<float>(engine::Screen::height());
        nlohmann::json list = nlohmann::json::array();
        for (engine::Object* o : engine::UiObjectsInDrawOrder()) {
            for (engine::Button* b : o->GetComponents<engine::Button>()) {
                if (!b->enabled() || !b->interactable) {
                    continue;
                }
                // The rectangle's y grows upwards but the answer's grows downwards, so its top
                // comes from max.y. With a height of 2000, max.y of 1900 and toCss of 0.5, y is
                // 50.
                const engine::UiRect r = o->GetComponent<engine::RectTransform>()->Rect();
                const glm::vec2 min = ui.ToScreen(r.min);
                const glm::vec2 max = ui.ToScreen(r.max());
                list.push_back({{"path", o->Path()},
                                {"x", min.x * toCss},
                                {"y", (height - max.y) * toCss},
                                {"width", (max.x - min.x) * toCss},
                                {"height", (max.y - min.y) * toCss}});
                // One entry per object is enough, taken from its first usable button.
                break;
            }
        }
        return nlohmann::json{{"buttons", list}};
    });
    // The msaa, shadows and renderScale values are read from the page again, not from the
    // renderer, so a choice made in Settings does not show here.
    console.Register("display", "display", 0, 0, [](const ConsoleCommand&) {
        const engine::UiRect safe = engine::UiSafeArea::Rect();
        return nlohmann::json{{"width", engine::Screen::width()},
                              {"height", engine::Screen::height()},
                              {"msaa", static_cast<int>(DisplayNumber("msaa", 4))},
                              {"shadows", DisplayNumber("shadows", 1) != 0},
                              {"renderScale", DisplayNumber("renderScale", 1)},
                              {"pixelRatioCap", DisplayNumber("pixelRatioCap", 1)},
                              {"uiScale", engine::UiScale::Current().scale},
                              {"adStrip", engine::UiSafeArea::adStrip()},
                              {"safeArea", {safe.min.x, safe.min.y, safe.size.x, safe.size.y}}};
    });
}

}  // namespace app
