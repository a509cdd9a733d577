/*
 * Lets a script on the web page run console lines and collect their answers through one exported C
 * function. That function reaches the console object through a file-level pointer, which the
 * constructor sets and the destructor clears. The constructor also registers the rect command,
 * which converts a UI rectangle to page coordinates.
 */
#include "web/WebConsole.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/Console.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiScale.h"

namespace {
// Not owned: the console constructed last, or null.
app::WebConsole* current = nullptr;
}

namespace app {

WebConsole::WebConsole(Console& console, std::ostringstream& out) : console_(console), out_(out) {
    current = this;
    console.Register("rect", "rect PATH", 1, 1, [&console](const ConsoleCommand& c) {
        engine::Object* o = console.engine().Find(c.Text(0));
        const auto* rect = o ? o->GetComponent<engine::RectTransform>() : nullptr;
        if (!rect) {
            throw ConsoleError(fmt::format("no UI object \"{}\"", c.Text(0)));
        }
        double cssWidth = 0;
        double cssHeight = 0;
        emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
        // CSS pixels per screen pixel: a canvas 800 wide in CSS on a 1600 pixel screen gives 0.5.
        // The width's ratio serves for both axes.
        const float toCss = cssWidth > 0 ? static_cast<float>(cssWidth) /
                                               static_cast<float>(engine::Screen::width())
                                         : 1.0f;
        const engine::UiScale ui = engine::UiScale::Current();
        const engine::UiRect r = rect->Rect();
        const glm::vec2 min = ui.ToScreen(r.min) * toCss;
        const glm::vec2 max = ui.ToScreen(r.max()) * toCss;
        // UI y grows upwards and page y downwards, so the upper edge is measured from the canvas
        // height: 600 - 550 = 50.
        const float top = static_cast<float>(cssHeight) - max.y;
        return nlohmann::json{{"x", min.x},
                              {"y", top},
                              {"width", max.x - min.x},
                              {"height", max.y - min.y},
                              {"active", o->activeInHierarchy()}};
    });
}

WebConsole::~WebConsole() {
    // A console constructed later may have taken the pointer over, and must keep it.
    if (current == this) {
        current = nullptr;
    }
}

std::string WebConsole::Run(const std::string& line) {
    if (!line.empty()) {
        console_.Execute(line);
    }
    // Takes everything written so far, including late answers to earlier lines, then empties the
    // stream so that none is returned twice.
    std::string answers = out_.str();
    out_.str("");
    return answers;
}

}  // namespace app

extern "C" {

// Module.console(line) in web/pre.js; the text stays valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* metrodrive_console(const char* line) {
    // Static so that the returned pointer outlives the call. A null line is run as an empty one,
    // which only collects answers.
    static std::string answers;
    answers = current
                  ? current->Run(line ? line : "")
                  : R"({"ok":false,"error":"the console is off; open the page with ?console=1"})"
                    "\n";
    return answers.c_str();
}
}
