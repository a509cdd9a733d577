#include "web/WebTilt.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "engine/platform/Input.h"

namespace app {

namespace {
constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
}

WebTilt::WebTilt() {
    emscripten_set_deviceorientation_callback(
        this, EM_FALSE, [](int type, const EmscriptenDeviceOrientationEvent* event, void* self) {
            return static_cast<EM_BOOL>(OnOrientation(type, event, self));
        });
}

WebTilt::~WebTilt() {
    emscripten_set_deviceorientation_callback(nullptr, EM_FALSE, nullptr);
}

int WebTilt::OnOrientation(int, const void* event, void* self) {
    const auto& e = *static_cast<const EmscriptenDeviceOrientationEvent*>(event);
    auto* tilt = static_cast<WebTilt*>(self);
    // A desktop browser may send one event with no angles at all.
    if (e.beta == 0 && e.gamma == 0 && e.alpha == 0) {
        return EM_FALSE;
    }
    // The angle the screen is turned by. (emscripten_get_orientation_status of this emscripten
    // reports an index in place of the angle.)
    const int angle = EM_ASM_INT({
        if (screen.orientation && typeof screen.orientation.angle == 'number') {
            return screen.orientation.angle;
        }
        return typeof window.orientation == 'number' ? window.orientation : 0;
    });
    tilt->value_ = TiltOf(e.beta, e.gamma, angle);
    tilt->reported_ = true;
    return EM_FALSE;
}

float WebTilt::TiltOf(double betaDegrees, double gammaDegrees, int screenAngle) {
    const double beta = betaDegrees * kRadiansPerDegree;
    const double gamma = gammaDegrees * kRadiansPerDegree;
    const double screen = screenAngle * kRadiansPerDegree;
    // Gravity in the device's frame (x to its right edge, y to its top edge), from the angles'
    // z-x'-y'' order, then along the right edge of the screen as it is turned.
    const double downX = std::cos(beta) * std::sin(gamma);
    const double downY = -std::sin(beta);
    const double alongRight = downX * std::cos(screen) - downY * std::sin(screen);
    return static_cast<float>(std::clamp(alongRight, -1.0, 1.0));
}

void WebTilt::Feed() const {
    if (reported_) {
        engine::Input::SetAxis(kAxis, value_);
    }
}

}  // namespace app
