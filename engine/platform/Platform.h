#pragma once

#include <string>

namespace engine {

// Facts about the device.
class Platform {
public:
    // Two-letter lowercase language code: the --lang override, else the locale of LC_ALL,
    // LC_MESSAGES or LANG (the first one set; in a browser the page's navigator.language),
    // else "en".
    static std::string Language();
    // The override ("ru"); "" clears it. A value that is not a two-letter code is refused with a
    // warning.
    static void SetLanguage(const std::string& code);
    // "ru_RU.UTF-8" -> "ru"; "" when the locale names no language ("C", "POSIX", "").
    static std::string LanguageOfLocale(const std::string& locale);

    // Whether the device is worked by touch rather than keys: a browser whose main pointer is
    // coarse (a phone, a tablet). Desktops answer false.
    static bool TouchFirst();
    // Answers TouchFirst with `touch` from now on (tests, automation); ClearTouchFirst asks the
    // device again.
    static void SetTouchFirst(bool touch);
    static void ClearTouchFirst();

    // How many times the game has gone into the background this run: another app or tab in
    // front, the window minimised or hidden, or (on a computer) another window taking the keys.
    // A drive under way pauses when it goes up.
    static int BackgroundCount();
    static void NoteBackground();  // the platform layer, and tests
};

}  // namespace engine
