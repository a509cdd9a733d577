#pragma once

#include <string>
#include <vector>

namespace engine {

// Opens web links in the user's browser. Only http and https URLs without spaces or control
// characters pass; they go to xdg-open as one argument, never through a shell. Headless (the
// default; the windowed app switches it off) a URL is only logged and recorded.
class UrlOpener {
public:
    // Returns whether the URL was accepted.
    static bool Open(const std::string& url);
    static bool IsAllowed(const std::string& url);

    static void SetHeadless(bool headless);
    static bool Headless();
    // Accepted URLs, oldest first (tests, console).
    static const std::vector<std::string>& Opened();
    static void ClearOpened();
};

}  // namespace engine
