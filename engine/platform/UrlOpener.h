#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

// Opens web links in the user's browser. Only http and https URLs that parse cleanly pass (a
// plain host and port, no user part, no spaces or control characters, well-formed % escapes);
// characters a shell gives a meaning to (` " ' | $ ( ) ; & < > \ ^ { }) and non-ASCII bytes
// are percent-encoded. They go to xdg-open as one argument, never through a shell. Headless (the
// default; the windowed app switches it off) a URL is only logged and recorded.
class UrlOpener {
public:
    // Returns whether the URL was accepted.
    static bool Open(const std::string& url);
    static bool IsAllowed(const std::string& url);
    // The URL as it would be opened, or nullopt when it is refused.
    static std::optional<std::string> Clean(const std::string& url);

    static void SetHeadless(bool headless);
    static bool Headless();
    // Accepted URLs, oldest first (tests, console).
    static const std::vector<std::string>& Opened();
    static void ClearOpened();
};

}  // namespace engine
