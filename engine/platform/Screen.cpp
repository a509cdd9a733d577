/*
 * Holds the window size and the sleep setting in file-level variables that the getters read back;
 * it stores values and does not itself touch the window or display.
 */
#include "engine/platform/Screen.h"

namespace engine {

namespace {
int screenWidth = 1280;
int screenHeight = 720;
int sleepSetting = Screen::kSystemSetting;
}  // namespace

int Screen::width() {
    return screenWidth;
}

int Screen::height() {
    return screenHeight;
}

void Screen::SetSize(int width, int height) {
    // The pair is stored whole or not at all: 0 by 720 changes neither value.
    if (width >= 1 && height >= 1) {
        screenWidth = width;
        screenHeight = height;
    }
}

int Screen::sleepTimeout() {
    return sleepSetting;
}

void Screen::SetSleepTimeout(int timeout) {
    sleepSetting = timeout;
}

void Screen::SetNeverSleep(bool never) {
    sleepSetting = never ? kNeverSleep : kSystemSetting;
}

bool Screen::NeverSleep() {
    return sleepSetting == kNeverSleep;
}

void Screen::Reset() {
    screenWidth = 1280;
    screenHeight = 720;
    sleepSetting = kSystemSetting;
}

}  // namespace engine
