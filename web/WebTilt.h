#pragma once

namespace app {

// The device's tilt from the browser's DeviceOrientation events, fed to Input each frame as the
// axis "Tilt X": how far the screen's right edge leans down, -1 (left edge fully down) to 1, in
// the orientation the screen is shown in. Absent (no axis fed) until the device reports one, so
// a desktop browser keeps its mouse as the tilt.
class WebTilt {
public:
    static constexpr const char* kAxis = "Tilt X";

    WebTilt();
    ~WebTilt();
    WebTilt(const WebTilt&) = delete;
    WebTilt& operator=(const WebTilt&) = delete;

    // Before each frame.
    void Feed() const;
    bool reported() const { return reported_; }
    float value() const { return value_; }

    // The tilt of a device at DeviceOrientation angles beta and gamma (degrees) with its screen
    // turned by `screenAngle` degrees (0 portrait, 90 landscape turned left, -90 or 270 right).
    static float TiltOf(double betaDegrees, double gammaDegrees, int screenAngle);

private:
    static int OnOrientation(int eventType, const void* event, void* self);

    bool reported_ = false;
    float value_ = 0;
};

}  // namespace app
