/*
 * Answers questions about language and touch from an override first, then from the browser or the
 * environment, and counts trips into the background. Overrides and counter are file-level
 * variables shared by the whole process, without locking. Both the override and the detected
 * locale go through LanguageOfLocale, so Language returns a two-letter lowercase code in every
 * case, "en" being the fallback.
 */
#include "engine/platform/Platform.h"

#include <cctype>
#include <cstdlib>
#include <optional>

#include <fmt/format.h>

#include "engine/core/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

namespace {
std::string languageOverride;
// The optional keeps three cases apart: forced on, forced off, and ask the device.
std::optional<bool> touchOverride;
int backgroundCount = 0;
}  // namespace

std::string Platform::LanguageOfLocale(const std::string& locale) {
    // language[_territory][.codeset][@modifier]
    const std::string language = locale.substr(0, locale.find_first_of("_.@-"));
    // "C" and "POSIX" fail on length, as does a three-letter code such as "fil"; "en-US" has
    // already been cut to "en".
    if (language.size() != 2 || !std::isalpha(static_cast<unsigned char>(language[0])) ||
        !std::isalpha(static_cast<unsigned char>(language[1]))) {
        return "";
    }
    std::string code;
    for (char c : language) {
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return code;
}

std::string Platform::Language() {
    if (!languageOverride.empty()) {
        return languageOverride;
    }
#ifdef __EMSCRIPTEN__
    // In a browser the page's language is the device's; the environment is emscripten's own.
    const char* browser = emscripten_run_script_string(
        "(typeof navigator !== 'undefined' && navigator.language) || ''");
    const std::string code = LanguageOfLocale(browser ? browser : "");
    return code.empty() ? "en" : code;
#endif
    // The first one set decides, as for the C library's own message catalogues.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // An empty variable counts as unset. LC_ALL=C ends the search with "en" even when LANG is
        // ru_RU.
        if (value && *value) {
            const std::string code = LanguageOfLocale(value);
            return code.empty() ? "en" : code;
        }
    }
    return "en";
}

void Platform::SetLanguage(const std::string& code) {
    if (code.empty()) {
        languageOverride.clear();
        return;
    }
    // A full locale is accepted too: "de_DE" stores "de". A refused value leaves the earlier
    // override in place.
    const std::string language = LanguageOfLocale(code);
    if (language.empty()) {
        Log::Warning(fmt::format("Language \"{}\" is not a two-letter code; ignored", code));
        return;
    }
    languageOverride = language;
}

bool Platform::TouchFirst() {
    if (touchOverride) {
        return *touchOverride;
    }
#ifdef __EMSCRIPTEN__
    return emscripten_run_script_int(
               "(typeof matchMedia === 'function' && matchMedia('(pointer: coarse)').matches) ? 1 "
               ": 0") != 0;
#else
    return false;
#endif
}

void Platform::SetTouchFirst(bool touch) {
    touchOverride = touch;
}

void Platform::ClearTouchFirst() {
    touchOverride.reset();
}

int Platform::BackgroundCount() {
    return backgroundCount;
}

void Platform::NoteBackground() {
    ++backgroundCount;
}

}  // namespace engine
