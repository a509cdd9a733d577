#pragma once

namespace engine {

// The window's size in pixels and the screen-sleep setting.
class Screen {
public:
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSetting = -2;

    static int width();                          // 1280 until the platform says otherwise
    static int height();                         // 720
    static void SetSize(int width, int height);  // sizes below 1 are ignored

    // Seconds before the screen dims, or kNeverSleep / kSystemSetting (the default).
    static int sleepTimeout();
    static void SetSleepTimeout(int timeout);
    static void SetNeverSleep(bool never);  // kNeverSleep, or back to kSystemSetting
    static bool NeverSleep();

    static void Reset();  // defaults again (tests)
};

}  // namespace engine
